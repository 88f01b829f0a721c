#include "engine_settings.h"

#include <atomic>
#include <cstdint>

namespace veltro_engine {

namespace {
std::atomic<bool> g_loopbackOnly{false};
std::atomic<int64_t> g_resumeSaveIntervalMs{0};  // 0: the default
}

void UseLoopbackTorrentNetwork() { g_loopbackOnly = true; }

void UseResumeSaveIntervalForTests(std::chrono::milliseconds interval) {
  g_resumeSaveIntervalMs = interval.count();
}

EngineSettings DefaultEngineSettings() {
  EngineSettings settings;
  if (g_loopbackOnly) {
    settings.listenInterfaces = "127.0.0.1:0";
    settings.enableDht = false;
    settings.enableLocalDiscovery = false;
    settings.enablePortMapping = false;
    settings.allowSeveralPeersPerAddress = true;
    // A loopback peer that refused a connection (still starting, or slow
    // under a sanitizer) is retried at once rather than a minute later.
    settings.peerRetrySeconds = 1;
  }
  if (g_resumeSaveIntervalMs > 0) {
    settings.resumeSaveInterval = std::chrono::milliseconds(g_resumeSaveIntervalMs.load());
  }
  return settings;
}

}  // namespace veltro_engine
