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

QV_ENGINE_FUNCTIONS(QV_FORWARD)

}  // extern "C"
