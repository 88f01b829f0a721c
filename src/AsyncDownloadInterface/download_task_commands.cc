/*
 * Implements the engine calls of the task-bound commands. Most of them override only ExecuteOn,
 * which AQVDLTaskCommand::DoExecute calls once LookUpHandle has found a nonzero handle. StopTask
 * and DeleteTask replace DoExecute instead, and ClearTaskFile and SetGlobalExtInfo need no task.
 * Engine statuses are translated before they become a command's result.
 */
#include "download_task_commands.h"

#include "qvdl_interface.h"
#include "task_manager.h"

using QVDLInterface::kInterfaceLogSource;

// Unlike DeleteTask's TakeRealTask, this lookup leaves the id mapped.
uint64_t LookUpHandle(int64_t taskId) { return TaskManager::GetInstance()->GetRealTask(taskId); }

template <>
int AQVDLTaskNumberCommand<15>::ExecuteOn(uint64_t handle) {
  // m_nNumber reaches the engine unchanged, with no range check here.
  return TranslateEngineStatus(QVDLInterface::QV_SetTaskConnectionCount(handle, m_nNumber));
}

int Command_AQVDL_RenameP2spTaskFile::ExecuteOn(uint64_t handle) {
  return TranslateEngineStatus(
      QVSetFileName(handle, m_strName.c_str(), static_cast<uint32_t>(m_strName.size())));
}

int Command_AQVDL_StartTask::ExecuteOn(uint64_t handle) {
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 815, "DoExecute", "%lld %d",
                          static_cast<long long>(handle), static_cast<int>(m_nTaskID));
  return TranslateEngineStatus(QVDLInterface::QV_StartTask(handle));
}

int Command_AQVDL_StopTask::DoExecute() {
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 838, "DoExecute", "enter");
  uint64_t handle = LookUpHandle(m_nTaskID);
  // Repeats the base class lookup between the enter and leave diagnostics. The id stays mapped
  // after the stop.
  int result = handle == 0 ? kResultNoTask : TranslateEngineStatus(QVDLInterface::QV_StopTask(handle));
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 845, "DoExecute", "leave");
  return result;
}

int Command_AQVDL_DeleteTask::DoExecute() {
  // The id is removed before any engine call, so a second delete for the same id ends with
  // kResultNoTask.
  uint64_t handle = TaskManager::GetInstance()->TakeRealTask(m_nTaskID);
  if (handle == 0) return kResultNoTask;
  // QV_DeleteTask stops and then releases the task, and only the release status comes back.
  return TranslateEngineStatus(QVDLInterface::QV_DeleteTask(handle));
}

int Command_AQVDL_ClearTaskFile::DoExecute() {
  // No TaskManager lookup happens here; only the path reaches the engine.
  return TranslateEngineStatus(QVDLInterface::QV_ClearTaskFile(m_strPath));
}

template <int N>
int AQVDLSetTokenCommand<N>::ExecuteOn(uint64_t handle) {
  // QV_SetAccelerateToken clamps the signed file index, so -1 addresses file 0.
  return TranslateEngineStatus(QVDLInterface::QV_SetAccelerateToken(handle, m_nFileIndex, m_nKind, m_strToken));
}

template <int N>
int AQVDLRemoveTokenCommand<N>::ExecuteOn(uint64_t handle) {
  return TranslateEngineStatus(QVDLInterface::QV_RemoveAccelerateToken(handle, m_nFileIndex));
}

// The template bodies exist only in this file. Each id used by the aliases must therefore be
// instantiated here, or its users fail to link.
template class AQVDLSetTokenCommand<31>;
template class AQVDLSetTokenCommand<34>;
template class AQVDLSetTokenCommand<35>;
template class AQVDLRemoveTokenCommand<33>;
template class AQVDLRemoveTokenCommand<36>;

template <>
int AQVDLTaskNumberCommand<37>::ExecuteOn(uint64_t) {
  // This runs only after a successful lookup, so an unknown id still ends with kResultNoTask
  // rather than 12.
  veltro::WriteDiagnostic(kInterfaceLogSource, 1506, "QV_SetDownloadStrategy",
                          "QV_SetDownloadStrategy m_nTaskID:%d, m_nStrategy:%d", static_cast<int>(m_nTaskID),
                          static_cast<int>(m_nNumber));
  return kResultNotSupported;
}

int Command_AQVDL_SetGlobalExtInfo::DoExecute() {
  // There is no task lookup, and m_strInfo and m_bAppend are never read.
  veltro::WriteDiagnostic(kInterfaceLogSource, 1618, "QV_SetGlobalExtInfo", "QV_SetGlobalExtInfo");
  return kResultNotSupported;
}
