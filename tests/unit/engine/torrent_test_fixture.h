// The torrent tests' fixture: a torrent generated in a temporary folder (two
// files unless a test fixture names others), a libtorrent session seeding it
// on 127.0.0.1, and the engine started (loopback only) with a config
// directory for its resume data.  Runs on the test thread; the seeder's
// session has its own threads.
#pragma once

#include <gtest/gtest.h>

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/hex.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/torrent_info.hpp>

#include <filesystem>
#include <memory>

#include "engine_settings.h"
#include "engine_test_support.h"

namespace lt = libtorrent;

namespace engine_test {

inline lt::settings_pack LoopbackSettings() {
  lt::settings_pack pack;
  pack.set_str(lt::settings_pack::listen_interfaces, "127.0.0.1:0");
  pack.set_bool(lt::settings_pack::enable_dht, false);
  pack.set_bool(lt::settings_pack::enable_lsd, false);
  pack.set_bool(lt::settings_pack::enable_upnp, false);
  pack.set_bool(lt::settings_pack::enable_natpmp, false);
  pack.set_bool(lt::settings_pack::allow_multiple_connections_per_ip, true);
  return pack;
}

// One file of the torrent: its path inside the "content" folder and bytes.
struct ContentFile {
  std::string path;
  std::string bytes;
};

class TorrentTest : public ::testing::Test {
 protected:
  // The files of the torrent "content".  Two by default: a.bin (several
  // pieces) and b.bin.
  virtual std::vector<ContentFile> ContentFiles() {
    return {{"a.bin", Pattern(0, 300000)}, {"b.bin", Pattern(7, 70007)}};
  }
  // libtorrent's create_torrent flags (hybrid v1 + v2 by default).
  virtual lt::create_flags_t TorrentFlags() { return {}; }

  void SetUp() override {
    std::filesystem::create_directories(m_seedDir / "content");
    for (const ContentFile& file : ContentFiles()) {
      const std::string path = m_seedDir / ("content/" + file.path);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      WriteFile(path, file.bytes);
      m_files.push_back(file.bytes);
    }
    lt::file_storage storage;
    lt::add_files(storage, m_seedDir / "content");
    lt::create_torrent creator(storage, 16 * 1024, TorrentFlags());
    lt::set_piece_hashes(creator, m_seedDir.path());
    std::vector<char> bytes;
    lt::bencode(std::back_inserter(bytes), creator.generate());
    m_torrentPath = m_seedDir / "content.torrent";
    WriteFile(m_torrentPath, std::string(bytes.begin(), bytes.end()));

    m_seeder.reset(new lt::session(lt::session_params(LoopbackSettings())));
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(m_torrentPath);
    params.save_path = m_seedDir.path();
    params.flags |= lt::torrent_flags::seed_mode;
    m_seed = m_seeder->add_torrent(params);
    m_infoHash = lt::aux::to_hex(params.ti->info_hashes().v1);

    m_config = m_downloadDir / "config";
    std::filesystem::create_directories(m_config);
    StartEngine();
  }

  void TearDown() override {
    EXPECT_EQ(QVUnInit(), QV_OK);
    m_seeder.reset();
  }

  int SeederPort() const {
    for (int i = 0; i < 3000 && m_seeder->listen_port() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_seeder->listen_port();
  }

  // (Re)starts the engine with the fixture's config directory.
  void StartEngine() {
    veltro_engine::UseLoopbackTorrentNetwork();
    TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
    init.configDirectory = Str(m_config);
    ASSERT_EQ(QVInit(&init), QV_OK);
  }

  // Creates a torrent task for the torrent file at `path` saving into the
  // download folder; QVCreateBtTask's status.
  int TryCreateTorrentTask(const std::string& path, uint64_t* task) {
    TAG_QV_BT_TASK_PARAM param{};
    param.createMode = 1;
    param.seedingMode = 5;
    param.torrentPath = Str(path);
    param.directory = Str(m_downloadDir.path());
    return QVCreateBtTask(&param, task);
  }

  // A torrent task for `torrentPath` (the fixture's torrent by default).
  uint64_t CreateTorrentTask(const std::string& torrentPath = std::string()) {
    uint64_t task = 0;
    EXPECT_EQ(TryCreateTorrentTask(torrentPath.empty() ? m_torrentPath : torrentPath, &task), QV_OK);
    return task;
  }

  // A magnet link for the fixture's torrent that names the seeder as its
  // peer.
  std::string PeerLink() {
    return "magnet:?xt=urn:btih:" + m_infoHash + "&dn=content&x.pe=127.0.0.1:" + std::to_string(SeederPort());
  }

  // Runs a magnet task for `link` that saves the torrent as `name` in the
  // download folder until it completes or fails, releases it, and returns
  // its last record.
  TAG_QV_TASK_INFO_EX FetchThroughMagnet(const std::string& link, const std::string& name) {
    TAG_QV_MAGNET_TASK_PARAM param{};
    param.magnetLink = Str(link);
    param.torrentDirectory = Str(m_downloadDir.path());
    param.torrentName = Str(name);
    uint64_t task = 0;
    EXPECT_EQ(QVCreateBtMagnetTask(&param, &task), QV_OK);
    EXPECT_EQ(QVStartTask(task), QV_OK);
    const TAG_QV_TASK_INFO_EX info = WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) {
      return i.status == QV_TASK_STATUS_COMPLETE || i.status == QV_TASK_STATUS_FAILED;
    });
    EXPECT_EQ(QVReleaseTask(task), QV_OK);
    return info;
  }

  std::string ResumePath() const {
    return m_downloadDir / ("config/torrent-resume/" + m_infoHash + ".resume");
  }

  // The seeder calls the engine (the engine has no tracker to find it).
  void ConnectSeederToEngine() {
    int port = 0;
    for (int i = 0; i < 3000 && port == 0; ++i) {
      port = veltro_engine::TorrentListenPortForTests();
      if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(port, 0);
    m_seed.connect_peer(lt::tcp::endpoint(lt::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  }

  TempDir m_seedDir;
  TempDir m_downloadDir;
  std::vector<std::string> m_files;
  std::string m_torrentPath;
  std::string m_config;
  std::string m_infoHash;
  std::unique_ptr<lt::session> m_seeder;
  lt::torrent_handle m_seed;
};

}  // namespace engine_test
