#include "task_manager.h"

TaskManager* TaskManager::GetInstance() {
  // Never destroyed: the download worker may still look ids up at exit.
  static TaskManager* instance = new TaskManager();
  return instance;
}

uint64_t TaskManager::GetRealTask(int64_t taskId) const {
  auto it = m_idMap.find(taskId);
  return it == m_idMap.end() ? 0 : it->second;
}

uint64_t TaskManager::TakeRealTask(int64_t taskId) {
  auto it = m_idMap.find(taskId);
  if (it == m_idMap.end()) return 0;
  uint64_t handle = it->second;
  m_idMap.erase(it);
  return handle;
}
