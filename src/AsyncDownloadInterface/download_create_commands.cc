/*
 * Runs the four creation commands on the download worker. Each calls its QVDLInterface creator,
 * which fills the engine handle through an out-parameter, then logs the arguments with the handle
 * and the kernel id, and hands the result to RecordCreation. A result of exactly 0 stores the
 * handle in TaskManager under the kernel id, so later task-bound lookups find it. Any other result
 * removes the id. The URL and ed2k creators translate the engine status themselves; the torrent
 * and magnet results are translated here.
 */
#include "download_create_commands.h"

#include "qvdl_interface.h"
#include "qvdl_translate.h"
#include "task_manager.h"

namespace {

// Keeps the handle of a created task and tells the engine the task's kernel
// id (a failure of that is logged and does not undo the creation); forgets
// the id of a failed one.
int RecordCreation(int result, int64_t taskId, uint64_t handle) {
  // Only result 0 counts as a creation. QV_SetTaskKernelId's status is ignored here, so the id
  // keeps its handle even when tagging the engine task fails.
  if (result == 0) {
    TaskManager::GetInstance()->SetRealTask(taskId, handle);
    QVDLInterface::QV_SetTaskKernelId(handle, taskId);
  } else {
    // Once the id is removed, every later task-bound command for it ends with kResultNoTask at its
    // lookup.
    TaskManager::GetInstance()->RemoveTask(taskId);
  }
  return result;
}

}  // namespace

int Command_AQVDL_CreateP2spTask::DoExecute() {
  // The handle stays 0 when the engine does not fill it, and the diagnostic then shows 0.
  uint64_t handle = 0;
  int result = QVDLInterface::QV_CreateP2spTask(m_strUrl, m_strRefUrl, m_strCookies, m_strPath,
                                                m_strName, &handle);
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 528, "DoExecute",
                          "QV_CreateP2spTask nResult:%d m_strUrl:%s, m_strRefUrl:%s, m_strCookies:%s, "
                          "m_strPath:%s, m_strName:%s, nTaskId:%lld, m_nTaskID:%d",
                          result, m_strUrl.c_str(), m_strRefUrl.c_str(), m_strCookies.c_str(),
                          m_strPath.c_str(), m_strName.c_str(), static_cast<long long>(handle),
                          static_cast<int>(m_nTaskID));
  return RecordCreation(result, m_nTaskID, handle);
}

int Command_AQVDL_CreateEmuleTask::DoExecute() {
  uint64_t handle = 0;
  int result = QVDLInterface::QV_CreateEmuleTask(m_strEd2kLink, m_strPath, m_strName, &handle);
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 567, "DoExecute",
                          "QV_CreateEmuleTask nResult:%d m_strEd2kLink:%s, m_strPath:%s, m_strName:%s, "
                          "nTaskId:%lld, m_nTaskID:%d",
                          result, m_strEd2kLink.c_str(), m_strPath.c_str(), m_strName.c_str(),
                          static_cast<long long>(handle), static_cast<int>(m_nTaskID));
  return RecordCreation(result, m_nTaskID, handle);
}

int Command_AQVDL_CreateBTTask::DoExecute() {
  uint64_t handle = 0;
  // No requested files: the engine keeps its own selection.
  uint32_t* indexes = m_vecIndexes.empty() ? nullptr : m_vecIndexes.data();
  // QV_CreateBTTask returns the raw engine status on failure, so it is translated here. It may
  // also rewrite the passed array in place with the engine's own file indexes, which changes
  // m_vecIndexes itself.
  int result = TranslateEngineStatus(QVDLInterface::QV_CreateBTTask(
      m_strTorrentFilePath, m_strPath, indexes, static_cast<uint32_t>(m_vecIndexes.size()), &handle));
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 612, "DoExecute",
                          "QV_CreateBTTask nResult:%d m_strTorrentFilePath:%s, m_strPath:%s, "
                          "nTaskId:%lld, m_nTaskID:%d",
                          result, m_strTorrentFilePath.c_str(), m_strPath.c_str(),
                          static_cast<long long>(handle), static_cast<int>(m_nTaskID));
  return RecordCreation(result, m_nTaskID, handle);
}

int Command_AQVDL_CreateMagnetTask::DoExecute() {
  uint64_t handle = 0;
  // QV_CreateMagnetTask returns the raw engine status, or kResultNoTask when the torrent path has
  // no slash. Either way it goes through TranslateEngineStatus here.
  int result = TranslateEngineStatus(
      QVDLInterface::QV_CreateMagnetTask(m_strMagnetURL, m_strTorrentFilePath, &handle));
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 662, "DoExecute",
                          "QV_CreateMagnetTask nResult:%d m_strMagnetURL:%s, m_strTorrentFilePath:%s, "
                          "nTaskId:%lld, m_nTaskID:%d",
                          result, m_strMagnetURL.c_str(), m_strTorrentFilePath.c_str(),
                          static_cast<long long>(handle), static_cast<int>(m_nTaskID));
  return RecordCreation(result, m_nTaskID, handle);
}
