/*
 * Wraps the engine's C calls for the download commands on the download worker. Each wrapper zeroes
 * the engine's parameter record and fills it with QV_STRING views over the caller's std::string
 * arguments, so those strings must live through the call. It then calls the engine and logs the
 * outcome. The init, URL and ed2k wrappers return translated statuses. The others return the
 * engine's status, or 0 for a finished torrent creation, for the commands to translate or compare
 * with kEngineOk.
 */
#include "qvdl_interface.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Common/diagnostics.h"
#include "qvdl_translate.h"
#include "torrent_info_buffer.h"
#include "url/private_link.h"

namespace QVDLInterface {

namespace {

// This is a non-owning view. The string must outlive the engine call that reads it.
QV_STRING Text(const std::string& text) {
  return QV_STRING{text.c_str(), static_cast<uint32_t>(text.size()), 0};
}

// 1 when directory/name names an existing file.
int32_t FileExistsFlag(const std::string& directory, const std::string& name) {
  // For example, "/d" and "a.mp4" give "/d/a.mp4", and an empty directory gives "/a.mp4".
  std::string path = directory + "/" + name;
  // F_OK tests existence only. The flag is computed before the task exists.
  return access(path.c_str(), F_OK) == 0 ? 1 : 0;
}

// Negative indexes become 0 so the unsigned engine argument cannot wrap. For example, -1 gives 0
// and 3 stays 3.
uint32_t EngineFileIndex(int fileIndex) { return fileIndex < 0 ? 0u : static_cast<uint32_t>(fileIndex); }

}  // namespace

int QV_Init(TAG_QV_DOWNLOAD_LIB_INIT_PARAM* param, const std::string& version) {
  // QVSetMiUiVersion runs even when QVInit fails, and its status is ignored. Only QVInit's status
  // is returned.
  int status = QVInit(param);
  QVSetMiUiVersion(version.c_str(), static_cast<uint32_t>(version.size()));
  veltro::WriteDiagnostic(kInterfaceLogSource, 153, "QV_Init", "QVSetMiUiVersion %s", version.c_str());
  return TranslateEngineStatus(status);
}

int QV_CreateP2spTask(const std::string& url, const std::string& referrer,
                      const std::string& cookies, const std::string& directory,
                      const std::string& name, uint64_t* handle) {
  TAG_QV_P2SP_TASK_PARAM param;
  std::memset(&param, 0, sizeof(param));
  // The record is zeroed first, so every field not set below reaches the engine as zero.
  param.fileExists = FileExistsFlag(directory, name);

  std::string engineUrl = url;
  // When the link is not private or decoding fails, engineUrl keeps the original URL.
  std::vector<char> decoded(QV_URL_BUFFER_SIZE, 0);
  if (veltro_url_t<char>::is_private_link(url) &&
      QVParserVeltroUrl(url.c_str(), static_cast<uint32_t>(url.size()), decoded.data()) == kEngineOk) {
    // Forces a terminator in case the engine filled the whole buffer, so assign stops inside it.
    decoded.back() = '\0';
    engineUrl.assign(decoded.data());
  }
  veltro::WriteDiagnostic(kInterfaceLogSource, 243, "QV_CreateP2spTask", "%s", decoded.data());

  // engineUrl, not url, is what the engine receives. It must live until QVCreateP2spTask returns.
  param.url = Text(engineUrl);
  param.referrer = Text(referrer);
  param.cookies = Text(cookies);
  param.directory = Text(directory);
  param.fileName = Text(name);
  return TranslateEngineStatus(QVCreateP2spTask(&param, handle));
}

int QV_CreateEmuleTask(const std::string& link, const std::string& directory,
                       const std::string& name, uint64_t* handle) {
  TAG_QV_EMULE_TASK_PARAM param;
  std::memset(&param, 0, sizeof(param));
  param.fileExists = FileExistsFlag(directory, name);
  param.ed2kLink = Text(link);
  param.directory = Text(directory);
  param.fileName = Text(name);
  return TranslateEngineStatus(QVCreateEmuleTask(&param, handle));
}

int QV_CreateBTTask(const std::string& torrentPath, const std::string& directory,
                    uint32_t* indexes, uint32_t indexCount, uint64_t* handle) {
  veltro::WriteDiagnostic(kInterfaceLogSource, 307, "QV_CreateBTTask", "enter");
  TAG_QV_BT_TASK_PARAM param;
  std::memset(&param, 0, sizeof(param));
  param.createMode = 1;
  param.seedingMode = 5;
  param.torrentPath = Text(torrentPath);
  param.directory = Text(directory);
  int status = QVCreateBtTask(&param, handle);
  veltro::WriteDiagnostic(kInterfaceLogSource, 321, "QV_CreateBTTask", "ret %d", status);
  // An engine failure returns its raw status. A zero handle or no requested files returns 0 and
  // keeps the engine's own selection, skipping the index mapping.
  if (status != kEngineOk || *handle == 0 || indexes == nullptr) {
    veltro::WriteDiagnostic(kInterfaceLogSource, 361, "QV_CreateBTTask", "leave");
    return status != kEngineOk ? status : 0;
  }

  {
    // First learn the file count, then read every entry.
    TorrentInfoBuffer torrent;
    uint32_t length = static_cast<uint32_t>(torrentPath.size());
    // This call, with room for 0 entries, only serves to learn fileCount.
    QVGetTorrentInfo(torrentPath.c_str(), length, torrent.Record(), 0);
    uint32_t count = torrent.record().fileCount;
    if (count != 0) {
      // Makes room for count entries before the second call fills them.
      torrent.Reserve(count);
      if (QVGetTorrentInfo(torrentPath.c_str(), length, torrent.Record(), count) == kEngineOk) {
        // Every file is deselected first, so QVBtSelectSubTask below leaves only the requested
        // ones selected.
        std::vector<uint32_t> all(count);
        for (uint32_t i = 0; i < count; ++i) all[i] = i;
        QVBtDeselectSubTask(*handle, all.data(), count);
        std::vector<uint32_t> requests(indexes, indexes + indexCount);
        // The requested indexes are mapped using only the filled entries. The copy then writes
        // them back into the caller's array.
        TranslateRealIndexes(torrent.Entries(), FilledEntryCount(torrent.record()), &requests);
        std::copy(requests.begin(), requests.end(), indexes);
      }
    }
  }

  // When the torrent could not be read, this selects the indexes exactly as the caller gave them,
  // without the earlier deselection.
  status = QVBtSelectSubTask(*handle, indexes, indexCount);
  veltro::WriteDiagnostic(kInterfaceLogSource, 358, "QV_CreateBTTask", "QVBtSelectSubTask ret %d", status);
  if (status != kEngineOk) {
    // The kernel forgets a task whose selection failed; so does the engine.
    int released = QVReleaseTask(*handle);
    VELTRO_LOG(kInterfaceLogSource, "QVReleaseTask %lld after the failed selection ret %d",
               static_cast<long long>(*handle), released);
  }
  veltro::WriteDiagnostic(kInterfaceLogSource, 361, "QV_CreateBTTask", "leave");
  return status == kEngineOk ? 0 : status;
}

int QV_CreateMagnetTask(const std::string& link, const std::string& torrentPath,
                        uint64_t* handle) {
  // The last slash splits the path. For example, "/d/x.torrent" gives "/d" and "x.torrent". A path
  // with no slash never reaches the engine.
  size_t slash = torrentPath.rfind('/');
  if (slash == std::string::npos) {
    veltro::WriteDiagnostic(kInterfaceLogSource, 372, "QV_CreateMagnetTask", "path_invalid %s",
                            torrentPath.c_str());
    return kResultNoTask;
  }
  std::string directory = torrentPath.substr(0, slash);
  std::string name = torrentPath.substr(slash + 1);
  TAG_QV_MAGNET_TASK_PARAM param;
  std::memset(&param, 0, sizeof(param));
  param.magnetLink = Text(link);
  param.torrentDirectory = Text(directory);
  param.torrentName = Text(name);
  int status = QVCreateBtMagnetTask(&param, handle);
  veltro::WriteDiagnostic(kInterfaceLogSource, 382, "QV_CreateMagnetTask", "%s %s %s %d %lld", link.c_str(),
                          directory.c_str(), name.c_str(), status, static_cast<long long>(*handle));
  return status;
}

int QV_SetTaskKernelId(uint64_t handle, int64_t taskId) {
  // A failure is only logged, and the created task stays.
  int status = QVSetTaskKernelId(handle, taskId);
  if (status != kEngineOk) {
    VELTRO_LOG(kInterfaceLogSource, "QVSetTaskKernelId failed! nResult:%d, handle:%lld, m_nTaskID:%lld",
               status, static_cast<long long>(handle), static_cast<long long>(taskId));
  }
  return status;
}

int QV_SetTaskConnectionCount(uint64_t handle, uint32_t count) {
  return QVSetTaskConnectionCount(handle, count);
}

int QV_StartTask(uint64_t handle) {
  int status = QVStartTask(handle);
  veltro::WriteDiagnostic(kInterfaceLogSource, 440, "QV_StartTask", "%lld %d", static_cast<long long>(handle),
                          status);
  return status;
}

int QV_StopTask(uint64_t handle) {
  veltro::WriteDiagnostic(kInterfaceLogSource, 446, "QV_StopTask", "enter");
  int status = QVStopTask(handle);
  veltro::WriteDiagnostic(kInterfaceLogSource, 448, "QV_StopTask", "%lld %d", static_cast<long long>(handle),
                          status);
  veltro::WriteDiagnostic(kInterfaceLogSource, 449, "QV_StopTask", "leave");
  return status;
}

int QV_DeleteTask(uint64_t handle) {
  veltro::WriteDiagnostic(kInterfaceLogSource, 455, "QV_DeleteTask", "enter");
  // The stop status is discarded and the task is released regardless. Only the release status is
  // returned.
  QVStopTask(handle);
  int status = QVReleaseTask(handle);
  veltro::WriteDiagnostic(kInterfaceLogSource, 458, "QV_DeleteTask", "%lld %d",
                          static_cast<long long>(handle), status);
  veltro::WriteDiagnostic(kInterfaceLogSource, 459, "QV_DeleteTask", "leave");
  return status;
}

int QV_ClearTaskFile(const std::string& path) {
  veltro::WriteDiagnostic(kInterfaceLogSource, 465, "QV_ClearTaskFile", "enter");
  int status = QVClearTaskFile(path.c_str());
  veltro::WriteDiagnostic(kInterfaceLogSource, 467, "QV_ClearTaskFile", "%s %d", path.c_str(), status);
  veltro::WriteDiagnostic(kInterfaceLogSource, 468, "QV_ClearTaskFile", "leave");
  return status;
}

int QV_QueryTaskInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info) {
  int status = QVGetTaskInfo(handle, info);
  // The handle is truncated to unsigned for this log line only.
  veltro::WriteDiagnostic(kInterfaceLogSource, 475, "QV_QueryTaskInfo", "%x %d",
                          static_cast<unsigned>(handle), status);
  return status;
}

int QV_QueryBTSubFileInfo(uint64_t handle, std::vector<TAG_BT_SUBTASK_DETAIL*>* details) {
  veltro::WriteDiagnostic(kInterfaceLogSource, 390, "QV_QueryBTSubFileInfo", "enter");
  int status = kEngineOk;
  // Reads indexes from 0 upward until the engine refuses one, so no file count is needed. Each
  // accepted record is heap-allocated and passes to details.
  for (uint32_t index = 0;; ++index) {
    auto* detail = new TAG_BT_SUBTASK_DETAIL();
    detail->size = 200;
    status = QVGetBtSubTaskInfo(handle, index, detail);
    veltro::WriteDiagnostic(kInterfaceLogSource, 397, "QV_QueryBTSubFileInfo", "ret %d size %d", status,
                            static_cast<int>(details->size()));
    if (status != kEngineOk) {
      // Only the refused record is freed here. Records already pushed belong to the caller.
      delete detail;
      break;
    }
    details->push_back(detail);
  }
  veltro::WriteDiagnostic(kInterfaceLogSource, 406, "QV_QueryBTSubFileInfo", "leave");
  veltro::WriteDiagnostic(kInterfaceLogSource, 407, "QV_QueryBTSubFileInfo", "ret %d size %d", status,
                          static_cast<int>(details->size()));
  // This is the status that ended the loop, so it is never kEngineOk.
  return status;
}

int QV_SetAccelerateToken(uint64_t handle, int fileIndex, uint32_t kind, const std::string& token) {
  TAG_QV_ACCELERATE_TOKEN record;
  std::memset(&record, 0, sizeof(record));
  record.kind = kind;
  // The record points into token, which must outlive the call. The handle is written into the
  // record as well as passed as an argument.
  record.token = token.c_str();
  record.tokenLength = static_cast<uint32_t>(token.size());
  record.taskHandle = handle;
  return QVSetAccelerateToken(handle, EngineFileIndex(fileIndex), &record);
}

int QV_RemoveAccelerateToken(uint64_t handle, int fileIndex) {
  // Uses the same clamping as setting a token, so -1 removes file 0's token.
  return QVRemoveAccelerateToken(handle, EngineFileIndex(fileIndex));
}

}  // namespace QVDLInterface
