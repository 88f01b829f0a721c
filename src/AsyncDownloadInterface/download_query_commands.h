// The progress queries: a task's information record and, for torrent tasks,
// one detail record per file, read on the download worker and handed to a
// result function on the loop thread.  The records live in the command and
// are valid only during the callback.
//
// Polling is periodic, so a query that still waits in the queue answers for
// later identical ones: a new query for the same task and of the same kind
// is refused at push time and answered at once through the removed path.
#pragma once

#include <cstdint>
#include <vector>

#include "download_command_process.h"
#include "qv_veltro_sdk.h"

using AQVDLQueryTaskInfoCallback = int (*)(int64_t taskId, int result, int kind,
                                           const TAG_QV_TASK_INFO_EX* info, void* userData);
using AQVDLQueryBTTaskInfoCallback = int (*)(int64_t taskId, int result, int kind,
                                             const TAG_QV_TASK_INFO_EX* info,
                                             const std::vector<TAG_BT_SUBTASK_DETAIL*>& files,
                                             void* userData);

// Refuses a query when one with the same id and task waits already.
template <int N, typename Query>
class AQVDLQueryCommand : public AQVDLCommand<N> {
 public:
  explicit AQVDLQueryCommand(int64_t taskId) : m_nTaskID(taskId) {}
  int64_t GetTaskId() const { return m_nTaskID; }

  bool OnArrange(std::list<Command*>& waiting, std::list<Command*>& rejected) override {
    (void)rejected;
    for (Command* queued : waiting) {
      if (queued != nullptr && queued->GetCommandID() == N &&
          static_cast<Query*>(queued)->GetTaskId() == m_nTaskID) {
        return false;
      }
    }
    return true;
  }

 protected:
  int64_t m_nTaskID;
  TAG_QV_TASK_INFO_EX m_info{};
};

// Id 22: the task-information record.
class Command_AQVDL_QueryTaskInfo
    : public AQVDLQueryCommand<22, Command_AQVDL_QueryTaskInfo> {
 public:
  Command_AQVDL_QueryTaskInfo(int64_t taskId, AQVDLQueryTaskInfoCallback callback, void* userData)
      : AQVDLQueryCommand(taskId), m_callback(callback), m_userData(userData) {}
  int DoExecute() override;
  void OnCallback(int kind) override;

 private:
  AQVDLQueryTaskInfoCallback m_callback;
  void* m_userData;
};

// Id 23: the task-information record and every file's detail record.
class Command_AQVDL_QueryBTTaskInfo
    : public AQVDLQueryCommand<23, Command_AQVDL_QueryBTTaskInfo> {
 public:
  Command_AQVDL_QueryBTTaskInfo(int64_t taskId, AQVDLQueryBTTaskInfoCallback callback, void* userData)
      : AQVDLQueryCommand(taskId), m_callback(callback), m_userData(userData) {}
  ~Command_AQVDL_QueryBTTaskInfo() override;
  int DoExecute() override;
  void OnCallback(int kind) override;

 private:
  AQVDLQueryBTTaskInfoCallback m_callback;
  void* m_userData;
  std::vector<TAG_BT_SUBTASK_DETAIL*> m_files;  // owned
};
