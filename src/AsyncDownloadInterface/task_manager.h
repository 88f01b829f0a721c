// TaskManager: the kernel's task ids and the engine handles behind them.
//
// The script side names a download task by a kernel task id that it gets at
// once, while the engine hands out its own handle only when the download
// worker really creates the task.  The id counter is advanced on the loop
// thread by the task-creating AQVDL_ functions; the id map is read and
// written only on the download worker (creation, lookup, deletion).  Each
// half has a single thread, so neither needs a lock.  Ids start at 1, only
// grow, and are never reused, not even after a service restart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

class TaskManager {
 public:
  static TaskManager* GetInstance();

  TaskManager() = default;
  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // Loop thread: the next task id (1, 2, 3, ...).
  int64_t AllocateTaskId() { return ++m_nLastTaskId; }

  // Download worker: records (or overwrites) the engine handle of `taskId`.
  void SetRealTask(int64_t taskId, uint64_t handle) { m_idMap[taskId] = handle; }

  // Download worker: forgets `taskId`; nothing happens for an unknown id.
  void RemoveTask(int64_t taskId) { m_idMap.erase(taskId); }

  // Download worker: the engine handle of `taskId`, 0 when it has none.
  uint64_t GetRealTask(int64_t taskId) const;

  // Download worker: the handle of `taskId` (0 if none), forgetting the id.
  uint64_t TakeRealTask(int64_t taskId);

  size_t GetTaskCount() const { return m_idMap.size(); }

 private:
  int64_t m_nLastTaskId = 0;
  std::map<int64_t, uint64_t> m_idMap;
};
