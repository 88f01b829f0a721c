// What the engine is started with.  Filled by QVInit from its record and the
// record's settings string (ApplySettingsString); the network switches can
// also be narrowed by the test hook for loopback-only runs.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace veltro_engine {

struct EngineSettings {
  std::string configDirectory;   // torrent resume data lives below it
  std::string peerId;
  // Torrent networking.  The defaults suit a desktop; tests on 127.0.0.1
  // switch the discovery services off and allow several peers per address.
  std::string listenInterfaces = "0.0.0.0:0,[::]:0";
  bool enableDht = true;
  bool enableLocalDiscovery = true;
  bool enableUpnp = true;
  bool enableNatPmp = true;
  bool allowSeveralPeersPerAddress = false;
  // Seconds before a peer whose connection failed is tried again.  A magnet
  // link that names its only peer (x.pe) depends on that retry.
  int peerRetrySeconds = 60;
  // How often running torrents whose state changed get their resume data
  // written, so a killed process loses at most this much progress.
  std::chrono::milliseconds resumeSaveInterval{std::chrono::seconds(60)};
  // How long shutdown waits for the answers to its resume data requests.
  std::chrono::milliseconds resumeSaveShutdownLimit{std::chrono::seconds(10)};

  // URL transfers.  An empty caBundle means $SSL_CERT_FILE, else
  // $CURL_CA_BUNDLE, else libcurl's built-in store.
  std::string caBundle;
  unsigned connectionsPerTask = 8;  // 1 to 16
};

// Applies the init record's settings string ("key=value" entries separated
// by ';' or line breaks; see qv_veltro_sdk.h for the keys).  Entries that are
// understood change `settings`; each one that is not (unknown key, bad
// value) is described in the returned list and changes nothing.
std::vector<std::string> ApplySettingsString(const std::string& text, EngineSettings* settings);

// Applied to every later QVInit of this process (tests only).
void UseLoopbackTorrentNetwork();
// Applied to every later QVInit of this process (tests only): a shorter
// period for the periodic resume data saves.
void UseResumeSaveIntervalForTests(std::chrono::milliseconds interval);
// The port the running engine's torrent session listens on (0 when none);
// tests connect their seeding peer to it.
int TorrentListenPortForTests();
// The bytes (payload and protocol) the running engine's torrent session has
// received, as the download limit counts them (0 when there is no session).
int64_t TorrentBytesReceivedForTests();
// The settings QVInit starts from.
EngineSettings DefaultEngineSettings();

}  // namespace veltro_engine
