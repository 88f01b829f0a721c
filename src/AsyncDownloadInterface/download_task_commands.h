// The download commands that act on an existing task: start, stop, delete,
// rename, file cleanup, strategies, acceleration (DCDN) switches, extra task
// information and seeding control.  None reports to the script; the result
// code only shows in the pipeline's "~ %d" diagnostic line.
//
// Task-bound commands look their task id up in TaskManager first, on the
// download worker, and end with 2 when it has no engine handle.  Operations
// the engine does not offer then end with 12 without calling it.
#pragma once

#include <cstdint>
#include <string>

#include "download_command_process.h"
#include "qvdl_translate.h"

// TaskManager lookup (0 when the id has no handle); download worker.
uint64_t LookUpHandle(int64_t taskId);

// Base of the task-bound commands.
template <int N>
class AQVDLTaskCommand : public AQVDLCommand<N> {
 public:
  explicit AQVDLTaskCommand(int64_t taskId) : m_nTaskID(taskId) {}
  int64_t GetTaskId() const { return m_nTaskID; }

  int DoExecute() override {
    uint64_t handle = LookUpHandle(m_nTaskID);
    return handle == 0 ? kResultNoTask : ExecuteOn(handle);
  }

 protected:
  // The work for a task that has an engine handle; by default the engine
  // does not support it.
  virtual int ExecuteOn(uint64_t handle) {
    (void)handle;
    return kResultNotSupported;
  }

  int64_t m_nTaskID;
};

// Commands the engine does not support for any task: 12 without a lookup.
template <int N>
class AQVDLUnsupportedCommand : public AQVDLCommand<N> {
 public:
  int DoExecute() override { return kResultNotSupported; }
};

class Command_AQVDL_BTStartUpload : public AQVDLUnsupportedCommand<13> {
 public:
  Command_AQVDL_BTStartUpload(const wchar_t* first, const wchar_t* second)
      : m_strFirst(first == nullptr ? L"" : first), m_strSecond(second == nullptr ? L"" : second) {}

 private:
  std::wstring m_strFirst, m_strSecond;
};

class Command_AQVDL_BTStopUpload : public AQVDLUnsupportedCommand<14> {
 public:
  explicit Command_AQVDL_BTStopUpload(const char* text) : m_strText(text == nullptr ? "" : text) {}

 private:
  std::string m_strText;
};

// A task-bound command the engine does not support; keeps its arguments.
template <int N>
class AQVDLUnsupportedTaskCommand : public AQVDLTaskCommand<N> {
 public:
  AQVDLUnsupportedTaskCommand(int64_t taskId, int64_t number = 0, std::string first = {},
                              std::string second = {}, std::string third = {})
      : AQVDLTaskCommand<N>(taskId), m_nNumber(number), m_strFirst(std::move(first)),
        m_strSecond(std::move(second)), m_strThird(std::move(third)) {}

 private:
  int64_t m_nNumber;
  std::string m_strFirst, m_strSecond, m_strThird;
};

using Command_AQVDL_EnableDCDN = AQVDLUnsupportedTaskCommand<30>;
using Command_AQVDL_EnableDcdnWithSession = AQVDLUnsupportedTaskCommand<32>;
using Command_AQVDL_SetTaskExtInfo = AQVDLUnsupportedTaskCommand<41>;
using Command_AQVDL_QVEnableFreeDcdn = AQVDLUnsupportedTaskCommand<46>;
using Command_AQVDL_QVDisableFreeDcdn = AQVDLUnsupportedTaskCommand<47>;
using Command_AQVDL_QVQueryFreeDcdnAccelerate = AQVDLUnsupportedTaskCommand<48>;
using Command_AQVDL_QVSetFreeDcdnDownloadSpeedLimit = AQVDLUnsupportedTaskCommand<49>;
using Command_AQVDL_SetTaskExtStat = AQVDLUnsupportedTaskCommand<50>;

// A task-bound command with one unsigned number; each id defines its own
// ExecuteOn.
template <int N>
class AQVDLTaskNumberCommand : public AQVDLTaskCommand<N> {
 public:
  AQVDLTaskNumberCommand(int64_t taskId, uint32_t number) : AQVDLTaskCommand<N>(taskId), m_nNumber(number) {}

 protected:
  int ExecuteOn(uint64_t handle) override;

 private:
  uint32_t m_nNumber;
};

// The connections a URL task may open (the engine takes 1 to 16).
using Command_AQVDL_SetOriginConnectCount = AQVDLTaskNumberCommand<15>;
template <>
int AQVDLTaskNumberCommand<15>::ExecuteOn(uint64_t handle);

// A download strategy: logged, not supported by the engine (12).
using Command_AQVDL_SetDownloadStrategy = AQVDLTaskNumberCommand<37>;
template <>
int AQVDLTaskNumberCommand<37>::ExecuteOn(uint64_t handle);

class Command_AQVDL_RenameP2spTaskFile : public AQVDLTaskCommand<16> {
 public:
  Command_AQVDL_RenameP2spTaskFile(int64_t taskId, std::string name)
      : AQVDLTaskCommand(taskId), m_strName(std::move(name)) {}

 protected:
  int ExecuteOn(uint64_t handle) override;

 private:
  std::string m_strName;
};

// Known tasks answer 0; the engine is not involved.
class Command_AQVDL_SetTaskStrategy : public AQVDLTaskCommand<17> {
 public:
  Command_AQVDL_SetTaskStrategy(int64_t taskId, int resourceType)
      : AQVDLTaskCommand(taskId), m_nResourceType(resourceType) {}

 protected:
  int ExecuteOn(uint64_t) override { return 0; }

 private:
  int m_nResourceType;
};

class Command_AQVDL_StartTask : public AQVDLTaskCommand<18> {
 public:
  using AQVDLTaskCommand::AQVDLTaskCommand;

 protected:
  int ExecuteOn(uint64_t handle) override;
};

class Command_AQVDL_StopTask : public AQVDLTaskCommand<19> {
 public:
  using AQVDLTaskCommand::AQVDLTaskCommand;
  int DoExecute() override;
};

// Forgets the task id before stopping and releasing the engine task, so the
// id is gone even when those calls fail.
class Command_AQVDL_DeleteTask : public AQVDLTaskCommand<20> {
 public:
  using AQVDLTaskCommand::AQVDLTaskCommand;
  int DoExecute() override;
};

class Command_AQVDL_ClearTaskFile : public AQVDLCommand<21> {
 public:
  explicit Command_AQVDL_ClearTaskFile(std::string path) : m_strPath(std::move(path)) {}
  int DoExecute() override;

 private:
  std::string m_strPath;
};

// Sets an acceleration token (kind 1: VIP certificate, kind 3: plain token)
// for one file of a task.
template <int N>
class AQVDLSetTokenCommand : public AQVDLTaskCommand<N> {
 public:
  AQVDLSetTokenCommand(int64_t taskId, int fileIndex, uint32_t kind, std::string token)
      : AQVDLTaskCommand<N>(taskId), m_nFileIndex(fileIndex), m_nKind(kind), m_strToken(std::move(token)) {}

 protected:
  int ExecuteOn(uint64_t handle) override;

 private:
  int m_nFileIndex;
  uint32_t m_nKind;
  std::string m_strToken;
};

// Removes a file's acceleration token.
template <int N>
class AQVDLRemoveTokenCommand : public AQVDLTaskCommand<N> {
 public:
  AQVDLRemoveTokenCommand(int64_t taskId, int fileIndex)
      : AQVDLTaskCommand<N>(taskId), m_nFileIndex(fileIndex) {}

 protected:
  int ExecuteOn(uint64_t handle) override;

 private:
  int m_nFileIndex;
};

using Command_AQVDL_EnableDcdnWithToken = AQVDLSetTokenCommand<31>;
using Command_AQVDL_DisableDCDN = AQVDLRemoveTokenCommand<33>;
using Command_AQVDL_EnableDcdnWithVipCert = AQVDLSetTokenCommand<34>;
using Command_AQVDL_UpdateDcdnWithVipCert = AQVDLSetTokenCommand<35>;
using Command_AQVDL_DisableDcdnWithVipCert = AQVDLRemoveTokenCommand<36>;

class Command_AQVDL_SetGlobalExtInfo : public AQVDLCommand<40> {
 public:
  Command_AQVDL_SetGlobalExtInfo(std::string info, bool append)
      : m_strInfo(std::move(info)), m_bAppend(append) {}
  int DoExecute() override;

 private:
  std::string m_strInfo;
  bool m_bAppend;
};
