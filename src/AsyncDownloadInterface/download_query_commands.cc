/*
 * Runs the two progress queries on the download worker and delivers their records on the loop
 * thread. Each query first maps the kernel id to an engine handle through TaskManager and ends
 * with kResultNoTask when there is none. Next, it sets the record's size field and asks the engine
 * to fill it. OnCallback passes the result stored by the pipeline together with the records this
 * command owns.
 */
#include "download_query_commands.h"

#include "qvdl_interface.h"
#include "qvdl_translate.h"
#include "task_manager.h"

namespace {
constexpr uint32_t kTaskInfoSize = sizeof(TAG_QV_TASK_INFO_EX);
}  // namespace

int Command_AQVDL_QueryTaskInfo::DoExecute() {
  uint64_t handle = TaskManager::GetInstance()->GetRealTask(m_nTaskID);
  if (handle == 0) return kResultNoTask;
  m_info.size = kTaskInfoSize;
  return TranslateEngineStatus(QVDLInterface::QV_QueryTaskInfo(handle, &m_info));
}

void Command_AQVDL_QueryTaskInfo::OnCallback(int kind) {
  if (m_callback != nullptr) m_callback(m_nTaskID, m_nResult, kind, &m_info, m_userData);
}

Command_AQVDL_QueryBTTaskInfo::~Command_AQVDL_QueryBTTaskInfo() {
  // The file records are heap objects appended by QV_QueryBTSubFileInfo and freed only here. That
  // keeps them valid through OnCallback.
  for (TAG_BT_SUBTASK_DETAIL* file : m_files) delete file;
}

int Command_AQVDL_QueryBTTaskInfo::DoExecute() {
  uint64_t handle = TaskManager::GetInstance()->GetRealTask(m_nTaskID);
  if (handle == 0) {
    veltro::WriteDiagnostic(kDownloadCommandLogSource, 1004, "DoExecute", "GetRealTask failed! m_nTaskID:%d",
                            static_cast<int>(m_nTaskID));
    return kResultNoTask;
  }
  m_info.size = kTaskInfoSize;
  int status = QVDLInterface::QV_QueryTaskInfo(handle, &m_info);
  // This status is not translated, so both 0 and kEngineOk count as success. Any other status is
  // returned raw, and the file list is never read.
  if (status != 0 && status != kEngineOk) {
    veltro::WriteDiagnostic(kDownloadCommandLogSource, 1010, "DoExecute",
                            "QV_QueryTaskInfo failed! nResult:%d, m_nTaskID:%d", status,
                            static_cast<int>(m_nTaskID));
    return status;
  }
  // Appends records until the engine refuses an index. The final status is only logged, and only
  // when no record was read.
  int fileStatus = QVDLInterface::QV_QueryBTSubFileInfo(handle, &m_files);
  if (m_files.empty()) {
    if (fileStatus != 0) {
      veltro::WriteDiagnostic(kDownloadCommandLogSource, 1016, "DoExecute",
                              "QV_QueryBTSubFileInfo failed! nFileInfoResult:%d, m_nTaskID:%d", fileStatus,
                              static_cast<int>(m_nTaskID));
    } else {
      veltro::WriteDiagnostic(kDownloadCommandLogSource, 1021, "DoExecute",
                              "m_pSubFileInfoList->nSubFileCount <= 0! m_nTaskID:%d",
                              static_cast<int>(m_nTaskID));
    }
  }
  // Returns 0 even when no file record was read, so the callback then gets an empty list with a
  // success result.
  return 0;
}

void Command_AQVDL_QueryBTTaskInfo::OnCallback(int kind) {
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 1031, "OnCallback", "enter");
  // files refers to m_files, whose records the destructor frees. A callback must copy whatever it
  // keeps.
  if (m_callback != nullptr) m_callback(m_nTaskID, m_nResult, kind, &m_info, m_files, m_userData);
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 1036, "OnCallback", "leave");
}
