// The engine's C interface (qv_veltro_sdk.h) over the engine thread.  Task
// operations run on the engine thread and return when done; the link and
// file-name helpers and the header store answer on the calling thread.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Common/diagnostics.h"
#include "engine_core.h"
#include "engine_thread.h"
#include "http_header_store.h"
#include "link_names.h"
#include "part_file.h"
#include "qv_veltro_sdk.h"
#include "text/utf8_prefix.h"
#include "transfer_errors.h"

using veltro_engine::EngineCore;
using veltro_engine::EngineThread;

namespace {

// Engine handles are unique for the whole process.  They are the engine's
// own and start far from the kernel's task ids (1, 2, 3, ...), so nothing can
// take one for the other: the kernel's id of a task arrives through
// QVSetTaskKernelId.
std::atomic<uint64_t> g_lastHandle{uint64_t{1} << 32};

// Reserves the handle number before the engine call, so a failed create still uses up a number,
// and *handle is written only on QV_OK. The first number given out is 2^32 + 1. param is read by
// reference on the engine thread, which is safe only because Call returns when the work is done.
template <typename Param, typename Create>
int CreateTask(Param* param, uint64_t* handle, Create create) {
  if (param == nullptr || handle == nullptr) return QV_ERR_INVALID_PARAM;
  const uint64_t number = ++g_lastHandle;
  const int status =
      EngineThread::GetInstance().Call([&](EngineCore& core) { return create(core, *param, number); });
  if (status == QV_OK) *handle = number;
  return status;
}

// Checked on the engine thread: QV_OK for a handle the core knows, QV_ERR_INVALID_HANDLE
// otherwise.
int CheckTask(uint64_t handle) {
  return EngineThread::GetInstance().Call(
      [handle](EngineCore& core) { return core.HasTask(handle) ? QV_OK : QV_ERR_INVALID_HANDLE; });
}

std::string Text(const QV_STRING& s) {
  // A null text gives an empty string whatever length says; otherwise exactly length bytes are
  // taken, not text up to a terminator.
  return s.text == nullptr ? std::string() : std::string(s.text, s.length);
}

int RemoveIfPresent(const std::string& path) {
  struct stat info;
  // Any lstat failure, not only a missing file, counts as nothing to remove.
  if (::lstat(path.c_str(), &info) != 0) return QV_OK;
  // Only files: a directory may hold more than this task left.
  if (S_ISDIR(info.st_mode)) return QV_OK;
  // A file that vanished between lstat and unlink is not an error; any other errno becomes a QV
  // error code.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return veltro_engine::ErrorForFileErrno(errno);
  return QV_OK;
}

}  // namespace

namespace veltro_engine {

namespace {
// Reads one value of the core on the engine thread; `read` is a member
// function of EngineCore without arguments.
template <typename Read>
auto ReadOnEngineThread(Read read) {
  // A default-initialised value of the member function's return type, which the engine thread
  // overwrites with the result.
  decltype((std::declval<EngineCore&>().*read)()) value{};
  EngineThread::GetInstance().Call([&value, read](EngineCore& core) {
    value = (core.*read)();
    return QV_OK;
  });
  return value;
}
}  // namespace

// Test hooks that read core values through the engine thread.
int TorrentListenPortForTests() { return ReadOnEngineThread(&EngineCore::TorrentListenPort); }

int64_t TorrentBytesReceivedForTests() { return ReadOnEngineThread(&EngineCore::TorrentBytesReceived); }

}  // namespace veltro_engine

extern "C" {

QV_API int QVInit(TAG_QV_DOWNLOAD_LIB_INIT_PARAM* param) {
  if (param == nullptr) return QV_ERR_INVALID_PARAM;
  veltro_engine::EngineSettings settings = veltro_engine::DefaultEngineSettings();
  settings.configDirectory = Text(param->configDirectory);
  settings.peerId = Text(param->peerId);
  // Each problem found in the settings string is logged and skipped, and initialisation goes on
  // with the rest.
  for (const std::string& problem : veltro_engine::ApplySettingsString(Text(param->settings), &settings)) {
    VELTRO_LOG("../engine/src/engine_api", "%s", problem.c_str());
  }
  return EngineThread::GetInstance().Start(settings);
}

QV_API int QVUnInit(void) { return EngineThread::GetInstance().Stop(); }
// Accepted and ignored.
QV_API int QVSetMiUiVersion(const char*, uint32_t) { return QV_OK; }
QV_API int QVSetUserId(const char*, uint32_t) { return QV_OK; }

QV_API int QVSetSpeedLimit(int64_t downloadLimit, int64_t uploadLimit) {
  return EngineThread::GetInstance().Call([=](EngineCore& core) {
    return core.SetSpeedLimit(downloadLimit, uploadLimit);
  });
}

QV_API int QVCreateP2spTask(TAG_QV_P2SP_TASK_PARAM* param, uint64_t* handle) {
  return CreateTask(param, handle, [](EngineCore& core, const TAG_QV_P2SP_TASK_PARAM& p, uint64_t h) {
    return core.CreateUrlTask(p, h);
  });
}

QV_API int QVCreateBtTask(TAG_QV_BT_TASK_PARAM* param, uint64_t* handle) {
  return CreateTask(param, handle, [](EngineCore& core, const TAG_QV_BT_TASK_PARAM& p, uint64_t h) {
    return core.CreateTorrentTask(p, h);
  });
}

QV_API int QVCreateBtMagnetTask(TAG_QV_MAGNET_TASK_PARAM* param, uint64_t* handle) {
  return CreateTask(param, handle, [](EngineCore& core, const TAG_QV_MAGNET_TASK_PARAM& p, uint64_t h) {
    return core.CreateMagnetTask(p, h);
  });
}

QV_API int QVCreateEmuleTask(TAG_QV_EMULE_TASK_PARAM* param, uint64_t* handle) {
  return CreateTask(param, handle, [](EngineCore& core, const TAG_QV_EMULE_TASK_PARAM& p, uint64_t h) {
    return core.CreateEd2kTask(p, h);
  });
}

QV_API int QVSetTaskKernelId(uint64_t handle, int64_t kernelTaskId) {
  // Kernel ids must be positive; zero and negative values never reach the engine.
  if (kernelTaskId <= 0) return QV_ERR_INVALID_PARAM;
  return EngineThread::GetInstance().Call(
      [=](EngineCore& core) { return core.SetKernelId(handle, kernelTaskId); });
}

QV_API int QVSetTaskConnectionCount(uint64_t handle, uint32_t count) {
  // Only counts from 1 to 16 are passed on.
  if (count < 1 || count > 16) return QV_ERR_INVALID_PARAM;
  return EngineThread::GetInstance().Call(
      [=](EngineCore& core) { return core.SetConnectionCount(handle, count); });
}

QV_API int QVStartTask(uint64_t handle) {
  return EngineThread::GetInstance().Call([=](EngineCore& core) { return core.Start(handle); });
}

QV_API int QVStopTask(uint64_t handle) {
  return EngineThread::GetInstance().Call([=](EngineCore& core) { return core.Stop(handle); });
}

QV_API int QVReleaseTask(uint64_t handle) {
  int64_t kernelId = 0;
  // The kernel id is read in the same engine call as the release, because the task is gone after
  // it.
  const int status = EngineThread::GetInstance().Call([&](EngineCore& core) {
    kernelId = core.KernelIdOf(handle);
    return core.Release(handle);
  });
  // Kernel task ids are never reused: the deleted task's headers go too.
  if (status == QV_OK && kernelId > 0) veltro_engine::HttpHeaderStore::GetInstance().Forget(kernelId);
  return status;
}

QV_API int QVSetFileName(uint64_t handle, const char* name, uint32_t length) {
  if (name == nullptr) return QV_ERR_INVALID_PARAM;
  // Taken as exactly length bytes, so embedded NUL bytes stay in the name.
  const std::string text(name, length);
  return EngineThread::GetInstance().Call(
      [&](EngineCore& core) { return core.SetFileName(handle, text); });
}

QV_API int QVClearTaskFile(const char* path) {
  if (path == nullptr || *path == '\0') return QV_ERR_INVALID_PARAM;
  int status = QV_OK;
  // The task's file, its part file and its state file, in that order.
  for (const std::string& file : {std::string(path), veltro_engine::PartPathFor(path),
                                  veltro_engine::StatePathFor(path)}) {
    const int removed = RemoveIfPresent(file);
    // Every removal is tried, and the first error is the one returned.
    if (status == QV_OK) status = removed;
  }
  return status;
}

QV_API int QVGetTaskInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info) {
  if (info == nullptr) return QV_ERR_INVALID_PARAM;
  const uint32_t size = info->size;
  // A size of 0 is accepted; otherwise the caller's struct must be at least as large as this
  // library's struct.
  if (size != 0 && size < sizeof(TAG_QV_TASK_INFO_EX)) return QV_ERR_INVALID_PARAM;
  std::memset(info, 0, sizeof *info);
  // The caller's size survives the zeroing, and fileSize starts at -1 so an unknown size is not
  // read as 0.
  info->size = size;
  info->fileSize = -1;
  return EngineThread::GetInstance().Call([=](EngineCore& core) { return core.GetInfo(handle, info); });
}

QV_API int QVGetBtSubTaskInfo(uint64_t handle, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail) {
  if (detail == nullptr) return QV_ERR_INVALID_PARAM;
  const uint32_t size = detail->size;
  // Zeroed whatever size says, keeping only the caller's size field.
  std::memset(detail, 0, sizeof *detail);
  detail->size = size;
  return EngineThread::GetInstance().Call(
      [=](EngineCore& core) { return core.GetFileInfo(handle, index, detail); });
}

QV_API int QVBtSelectSubTask(uint64_t handle, const uint32_t* fileIndexes, uint32_t count) {
  return EngineThread::GetInstance().Call(
      [=](EngineCore& core) { return core.SelectFiles(handle, fileIndexes, count, true); });
}

QV_API int QVBtDeselectSubTask(uint64_t handle, const uint32_t* fileIndexes, uint32_t count) {
  return EngineThread::GetInstance().Call(
      [=](EngineCore& core) { return core.SelectFiles(handle, fileIndexes, count, false); });
}

// No acceleration service exists for this engine: a token for a known task
// is accepted and has no effect.
QV_API int QVSetAccelerateToken(uint64_t handle, uint32_t, TAG_QV_ACCELERATE_TOKEN* token) {
  // Only the token's presence and the handle are checked.
  if (token == nullptr) return QV_ERR_INVALID_PARAM;
  return CheckTask(handle);
}

QV_API int QVRemoveAccelerateToken(uint64_t handle, uint32_t) { return CheckTask(handle); }

QV_API int QVParserVeltroUrl(const char* link, uint32_t length, char* output) {
  if (link == nullptr || output == nullptr) return QV_ERR_INVALID_PARAM;
  const std::string url = veltro_engine::DecodePrivateLink(std::string(link, length));
  // The URL must be shorter than QV_URL_BUFFER_SIZE so that it fits with its terminator; output
  // must hold that many bytes.
  if (url.empty() || url.size() >= QV_URL_BUFFER_SIZE) return QV_ERR_INVALID_PARAM;
  std::memcpy(output, url.c_str(), url.size() + 1);
  return QV_OK;
}

QV_API int QVGetFileNameFromUrl(const char* url, uint32_t length, char* output, uint32_t outputSize) {
  if (url == nullptr || output == nullptr || outputSize == 0) return QV_ERR_INVALID_PARAM;
  std::string text(url, length);
  // A private link is decoded first, and one that decodes to nothing is refused.
  if (veltro_engine::IsPrivateLink(text)) {
    text = veltro_engine::DecodePrivateLink(text);
    if (text.empty()) return QV_ERR_INVALID_PARAM;
  }
  const std::string name = veltro_engine::FileNameForUrl(text);
  if (name.empty()) return QV_ERR_INVALID_PARAM;
  // At most outputSize - 1 bytes are copied, with the cut chosen by utf8_prefix_length, leaving
  // room for the terminator.
  const size_t cut = qv::text::utf8_prefix_length(name.data(), name.size(), outputSize - 1);
  std::memcpy(output, name.data(), cut);
  output[cut] = '\0';
  return QV_OK;
}

QV_API int QVGetVersion(char* buffer) {
  if (buffer == nullptr) return QV_ERR_INVALID_PARAM;
  // buffer must hold QV_VERSION_BUFFER_SIZE bytes, and snprintf truncates to that length.
  std::snprintf(buffer, QV_VERSION_BUFFER_SIZE, "%s", "1.0.0");
  return QV_OK;
}

QV_API int AQVDL_AddHttpHeaderField(long taskId, const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return QV_ERR_INVALID_PARAM;
  // Headers are stored per kernel task id, the same key QVReleaseTask uses to drop them; the
  // store's refusal is reported as an invalid parameter.
  if (taskId <= 0) return QV_ERR_INVALID_HANDLE;
  return veltro_engine::HttpHeaderStore::GetInstance().Add(static_cast<int64_t>(taskId), name, value)
             ? QV_OK
             : QV_ERR_INVALID_PARAM;
}

}  // extern "C"

// Every function of the interface list is defined above: taking each one's
// address fails to link when one is missing.
#define QV_ENGINE_FUNCTION_ADDRESS(name, params, args) reinterpret_cast<const void*>(&name),
// extern gives the const array external linkage, which a namespace-scope const would otherwise
// lack.
extern const void* const kEngineFunctionTable[];
// One address for each entry of QV_ENGINE_FUNCTIONS.
const void* const kEngineFunctionTable[] = {QV_ENGINE_FUNCTIONS(QV_ENGINE_FUNCTION_ADDRESS)};
#undef QV_ENGINE_FUNCTION_ADDRESS
