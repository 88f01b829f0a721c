// libqv_veltro_sdk.so: a thin loader in front of the engine proper
// (libqv_veltro_engine_impl.so beside it).
//
// Hosts that carry their own copy of OpenSSL in the executable (the Node.js
// 8 host does) export its symbols to every library loaded after it; the
// system's libcrypto that libcurl and libtorrent use would then bind to
// those older functions and crash while it initialises.  The loader opens
// the engine with RTLD_DEEPBIND, so the engine and its libraries resolve
// their symbols among themselves first.  The engine is opened once, at the
// first call from any thread; every function forwards to it.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "qv_veltro_sdk.h"

namespace {

constexpr char kEngineFile[] = "libqv_veltro_engine_impl.so";

void* g_engine = nullptr;
std::once_flag g_loadOnce;

void LoadEngine() {
  Dl_info self;
  std::string path = kEngineFile;
  if (dladdr(reinterpret_cast<void*>(&LoadEngine), &self) != 0 && self.dli_fname != nullptr) {
    const std::string mine = self.dli_fname;
    const size_t slash = mine.rfind('/');
    if (slash != std::string::npos) path = mine.substr(0, slash + 1) + kEngineFile;
  }
  g_engine = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
}

template <typename Function>
Function* Resolve(const char* name) {
  std::call_once(g_loadOnce, LoadEngine);
  if (g_engine == nullptr) return nullptr;
  return reinterpret_cast<Function*>(dlsym(g_engine, name));
}

}  // namespace

// Each exported function looks its engine function up once and forwards;
// an engine that cannot be loaded answers QV_ERR_FATAL.
#define QV_FORWARD(name, params, args)                                   \
  QV_API int name params {                                               \
    static auto* target = Resolve<decltype(name)>(#name);               \
    return target == nullptr ? QV_ERR_FATAL : target args;              \
  }

extern "C" {

QV_FORWARD(QVInit, (TAG_QV_DOWNLOAD_LIB_INIT_PARAM* param), (param))
QV_FORWARD(QVUnInit, (void), ())
QV_FORWARD(QVSetMiUiVersion, (const char* version, uint32_t length), (version, length))
QV_FORWARD(QVSetSpeedLimit, (int64_t download, int64_t upload), (download, upload))
QV_FORWARD(QVSetUserId, (const char* id, uint32_t length), (id, length))
QV_FORWARD(QVCreateP2spTask, (TAG_QV_P2SP_TASK_PARAM* param, uint64_t* handle), (param, handle))
QV_FORWARD(QVCreateBtTask, (TAG_QV_BT_TASK_PARAM* param, uint64_t* handle), (param, handle))
QV_FORWARD(QVCreateBtMagnetTask, (TAG_QV_MAGNET_TASK_PARAM* param, uint64_t* handle), (param, handle))
QV_FORWARD(QVCreateEmuleTask, (TAG_QV_EMULE_TASK_PARAM* param, uint64_t* handle), (param, handle))
QV_FORWARD(QVStartTask, (uint64_t handle), (handle))
QV_FORWARD(QVStopTask, (uint64_t handle), (handle))
QV_FORWARD(QVReleaseTask, (uint64_t handle), (handle))
QV_FORWARD(QVSetFileName, (uint64_t handle, const char* name, uint32_t length), (handle, name, length))
QV_FORWARD(QVClearTaskFile, (const char* path), (path))
QV_FORWARD(QVGetTaskInfo, (uint64_t handle, TAG_QV_TASK_INFO_EX* info), (handle, info))
QV_FORWARD(QVGetBtSubTaskInfo, (uint64_t handle, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail),
           (handle, index, detail))
QV_FORWARD(QVBtSelectSubTask, (uint64_t handle, const uint32_t* indexes, uint32_t count),
           (handle, indexes, count))
QV_FORWARD(QVBtDeselectSubTask, (uint64_t handle, const uint32_t* indexes, uint32_t count),
           (handle, indexes, count))
QV_FORWARD(QVGetTorrentInfo, (const char* path, uint32_t length, TAG_TORRENT_INFO* info, uint32_t capacity),
           (path, length, info, capacity))
QV_FORWARD(QVSetAccelerateToken, (uint64_t handle, uint32_t index, TAG_QV_ACCELERATE_TOKEN* token),
           (handle, index, token))
QV_FORWARD(QVRemoveAccelerateToken, (uint64_t handle, uint32_t index), (handle, index))
QV_FORWARD(QVParserVeltroUrl, (const char* link, uint32_t length, char* output), (link, length, output))
QV_FORWARD(QVGetFileNameFromUrl, (const char* url, uint32_t length, char* output, uint32_t size),
           (url, length, output, size))
QV_FORWARD(QVGetVersion, (char* buffer), (buffer))
QV_FORWARD(AQVDL_AddHttpHeaderField, (long task, const char* name, const char* value), (task, name, value))

}  // extern "C"
