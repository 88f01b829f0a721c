// The stand-in download engine shipped until the real one exists.
//
// It accepts the service start, creates tasks of every kind and keeps them
// in a table, and reports every task as stopped with nothing downloaded: it
// transfers no data, reads no torrent and decodes no private link.  Any
// thread may call it; one mutex guards the table.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "qv_veltro_sdk.h"

namespace {

std::mutex g_mutex;
std::set<uint64_t> g_tasks;  // guarded by g_mutex
uint64_t g_lastHandle = 0;   // guarded by g_mutex

int CreateTask(const void* param, uint64_t* handle) {
  if (param == nullptr || handle == nullptr) return QV_ERR_INVALID_PARAM;
  std::lock_guard<std::mutex> lock(g_mutex);
  *handle = ++g_lastHandle;
  g_tasks.insert(*handle);
  return QV_OK;
}

int CheckTask(uint64_t handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_tasks.count(handle) != 0 ? QV_OK : QV_ERR_INVALID_HANDLE;
}

}  // namespace

extern "C" {

int QVInit(TAG_QV_DOWNLOAD_LIB_INIT_PARAM* param) { return param == nullptr ? QV_ERR_INVALID_PARAM : QV_OK; }
int QVUnInit(void) { return QV_OK; }
int QVSetMiUiVersion(const char*, uint32_t) { return QV_OK; }
int QVSetSpeedLimit(int64_t, int64_t) { return QV_OK; }
int QVSetUserId(const char*, uint32_t) { return QV_OK; }

int QVCreateP2spTask(TAG_QV_P2SP_TASK_PARAM* param, uint64_t* handle) { return CreateTask(param, handle); }
int QVCreateBtTask(TAG_QV_BT_TASK_PARAM* param, uint64_t* handle) { return CreateTask(param, handle); }
int QVCreateBtMagnetTask(TAG_QV_MAGNET_TASK_PARAM* param, uint64_t* handle) { return CreateTask(param, handle); }
int QVCreateEmuleTask(TAG_QV_EMULE_TASK_PARAM* param, uint64_t* handle) { return CreateTask(param, handle); }

int QVStartTask(uint64_t handle) { return CheckTask(handle); }
int QVStopTask(uint64_t handle) { return CheckTask(handle); }

int QVReleaseTask(uint64_t handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_tasks.erase(handle) != 0 ? QV_OK : QV_ERR_INVALID_HANDLE;
}

int QVSetFileName(uint64_t handle, const char*, uint32_t) { return CheckTask(handle); }
int QVClearTaskFile(const char*) { return QV_OK; }

int QVGetTaskInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info) {
  if (info == nullptr) return QV_ERR_INVALID_PARAM;
  int status = CheckTask(handle);
  if (status != QV_OK) return status;
  info->status = QV_TASK_STATUS_STOPPED;
  info->fileSize = -1;
  return QV_OK;
}

int QVGetBtSubTaskInfo(uint64_t handle, uint32_t, TAG_BT_SUBTASK_DETAIL*) {
  int status = CheckTask(handle);
  return status != QV_OK ? status : QV_ERR_INDEX_OUT_OF_RANGE;
}

int QVBtSelectSubTask(uint64_t handle, const uint32_t*, uint32_t) { return CheckTask(handle); }
int QVBtDeselectSubTask(uint64_t handle, const uint32_t*, uint32_t) { return CheckTask(handle); }

int QVGetTorrentInfo(const char*, uint32_t, TAG_TORRENT_INFO*, uint32_t) { return QV_ERR_TORRENT_UNREADABLE; }

int QVSetAccelerateToken(uint64_t handle, uint32_t, TAG_QV_ACCELERATE_TOKEN*) { return CheckTask(handle); }
int QVRemoveAccelerateToken(uint64_t handle, uint32_t) { return CheckTask(handle); }

int QVParserVeltroUrl(const char*, uint32_t, char*) { return QV_ERR_INVALID_PARAM; }
int QVGetFileNameFromUrl(const char*, uint32_t, char*, uint32_t) { return QV_ERR_INVALID_PARAM; }

int QVGetVersion(char* buffer) {
  if (buffer == nullptr) return QV_ERR_INVALID_PARAM;
  std::snprintf(buffer, QV_VERSION_BUFFER_SIZE, "%s", "0.1.0-standin");
  return QV_OK;
}

int AQVDL_AddHttpHeaderField(long, const char*, const char*) { return QV_OK; }

}  // extern "C"
