#include "engine_settings.h"

#include <atomic>

namespace veltro_engine {

namespace {
std::atomic<bool> g_loopbackOnly{false};
}

void UseLoopbackTorrentNetwork() { g_loopbackOnly = true; }

EngineSettings DefaultEngineSettings() {
  EngineSettings settings;
  if (g_loopbackOnly) {
    settings.listenInterfaces = "127.0.0.1:0";
    settings.enableDht = false;
    settings.enableLocalDiscovery = false;
    settings.enablePortMapping = false;
    settings.allowSeveralPeersPerAddress = true;
  }
  return settings;
}

}  // namespace veltro_engine
