// The torrent tests' fixture: a two-file torrent generated in a temporary
// folder, a libtorrent session seeding it on 127.0.0.1, and the engine
// started (loopback only) with a config directory for its resume data.
// Runs on the test thread; the seeder's session has its own threads.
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

class TorrentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two files in a folder: a.bin (several pieces) and b.bin.
    std::filesystem::create_directories(m_seedDir / "content");
    m_files = {Pattern(0, 300000), Pattern(7, 70007)};
    WriteFile(m_seedDir / "content/a.bin", m_files[0]);
    WriteFile(m_seedDir / "content/b.bin", m_files[1]);
    lt::file_storage storage;
    lt::add_files(storage, m_seedDir / "content");
    lt::create_torrent creator(storage, 16 * 1024);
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

  // A torrent task for the fixture's torrent saving into the download folder.
  uint64_t CreateTorrentTask() {
    TAG_QV_BT_TASK_PARAM param{};
    param.createMode = 1;
    param.seedingMode = 5;
    param.torrentPath = Str(m_torrentPath);
    param.directory = Str(m_downloadDir.path());
    uint64_t task = 0;
    EXPECT_EQ(QVCreateBtTask(&param, &task), QV_OK);
    return task;
  }

  // Starts a magnet task for the fixture's torrent that names the seeder as
  // its peer and saves the torrent as `name` in the download folder; returns
  // the task and its record once it completed or failed.
  std::pair<uint64_t, TAG_QV_TASK_INFO_EX> FetchThroughMagnet(const std::string& name) {
    const std::string link = "magnet:?xt=urn:btih:" + m_infoHash + "&dn=content&x.pe=127.0.0.1:" +
                             std::to_string(SeederPort());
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
    return {task, info};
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
