/*
 * Builds the settings the engine starts from and applies a settings string to them. Two
 * process-wide atomics, set by the test hooks, change what DefaultEngineSettings returns:
 * loopback-only torrent networking and a shorter resume save period. ApplySettingsString splits
 * the text at ';' or line breaks, trims each entry, and changes only the fields whose key and
 * value it accepts; it reports every other entry.
 */
#include "engine_settings.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace veltro_engine {

namespace {
std::atomic<bool> g_loopbackOnly{false};
// Zero or a negative interval keeps the default, since only values above zero are applied below.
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
    settings.enableUpnp = false;
    settings.enableNatPmp = false;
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

namespace {

std::string Trim(const std::string& text) {
  const char* space = " \t\r\n";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  // The length runs from the first to the last kept character: "  a b " gives first 2 and last 4,
  // so 3 characters, "a b".
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Only exactly "1" or "0" are accepted; "true" fails and leaves *out unchanged.
bool ParseSwitch(const std::string& value, bool* out) {
  if (value == "1") *out = true;
  else if (value == "0") *out = false;
  else return false;
  return true;
}

}  // namespace

std::vector<std::string> ApplySettingsString(const std::string& text, EngineSettings* settings) {
  std::vector<std::string> problems;
  size_t begin = 0;
  // With `<=`, the entry after the last separator is still read; "a=1;" ends with one empty pass,
  // and empty text makes a single empty pass.
  while (begin <= text.size()) {
    size_t end = text.find_first_of(";\n", begin);
    if (end == std::string::npos) end = text.size();
    const std::string entry = Trim(text.substr(begin, end - begin));
    begin = end + 1;
    if (entry.empty()) continue;
    const size_t equals = entry.find('=');
    const std::string key = Trim(entry.substr(0, equals));
    const std::string value = equals == std::string::npos ? std::string() : Trim(entry.substr(equals + 1));
    // An entry without '=' stays not understood, because the empty branch leaves this false.
    bool understood = equals != std::string::npos;
    if (!understood) {
    } else if (key == "listen_interfaces") {
      understood = !value.empty();
      if (understood) settings->listenInterfaces = value;
    } else if (key == "dht") {
      understood = ParseSwitch(value, &settings->enableDht);
    } else if (key == "lsd") {
      understood = ParseSwitch(value, &settings->enableLocalDiscovery);
    } else if (key == "upnp") {
      understood = ParseSwitch(value, &settings->enableUpnp);
    } else if (key == "natpmp") {
      understood = ParseSwitch(value, &settings->enableNatPmp);
    } else if (key == "ca_bundle") {
      understood = !value.empty();
      if (understood) settings->caBundle = value;
    } else if (key == "connections") {
      char* rest = nullptr;
      const long count = std::strtol(value.c_str(), &rest, 10);
      // `*rest == '\0'` rejects trailing text such as "8x". The emptiness check rejects "", which
      // would otherwise parse as 0.
      understood = !value.empty() && *rest == '\0' && count >= 1 && count <= 16;
      if (understood) settings->connectionsPerTask = static_cast<unsigned>(count);
    } else {
      understood = false;
    }
    if (!understood) problems.push_back("ignored setting \"" + entry + "\"");
  }
  return problems;
}

}  // namespace veltro_engine
