// Torrent progress survives the engine: QVUnInit saves the resume data of
// running torrents and the next start picks it up, and running torrents
// also save it periodically in case the process is killed.
#include <libtorrent/read_resume_data.hpp>

#include "torrent_test_fixture.h"

using namespace engine_test;

namespace {

class TorrentResumeTest : public TorrentTest {
 protected:
  void TearDown() override {
    veltro_engine::UseResumeSaveIntervalForTests(std::chrono::milliseconds(0));
    TorrentTest::TearDown();
  }

  uint64_t DownloadEverything() {
    const uint64_t task = CreateTorrentTask();
    EXPECT_EQ(QVStartTask(task), QV_OK);
    ConnectSeederToEngine();
    const TAG_QV_TASK_INFO_EX info = WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) {
      return i.status == QV_TASK_STATUS_COMPLETE || i.status == QV_TASK_STATUS_FAILED;
    });
    EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
    return task;
  }

  bool ResumeFileHoldsEverything() {
    lt::error_code error;
    const lt::add_torrent_params resumed = lt::read_resume_data(ReadFile(ResumePath()), error);
    return !error && resumed.have_pieces.size() > 0 && resumed.have_pieces.all_set();
  }

  // The resume file parses, names this torrent and holds every piece.
  void ExpectResumeFileHoldsTheWholeTorrent() {
    ASSERT_TRUE(FileExists(ResumePath()));
    EXPECT_FALSE(FileExists(ResumePath() + ".tmp"));
    const std::string bytes = ReadFile(ResumePath());
    lt::error_code error;
    const lt::add_torrent_params resumed = lt::read_resume_data(bytes, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(lt::aux::to_hex(resumed.info_hashes.v1), m_infoHash);
    const int pieces = lt::torrent_info(m_torrentPath).num_pieces();
    ASSERT_EQ(resumed.have_pieces.size(), pieces);
    EXPECT_TRUE(resumed.have_pieces.all_set());
  }
};

TEST_F(TorrentResumeTest, ShutdownSavesProgressAndTheNextStartResumesFromIt) {
  DownloadEverything();
  // No stop: shutting the engine down alone must keep the progress.
  ASSERT_EQ(QVUnInit(), QV_OK);
  ExpectResumeFileHoldsTheWholeTorrent();

  // Nothing can be fetched again, and one byte on disk changes without
  // changing the size: only pieces taken from the resume file (not a hash
  // check of the files, not a new download) leave the task complete with
  // that byte in place.
  m_seeder->remove_torrent(m_seed);
  std::string changed = ReadFile(m_downloadDir / "content/a.bin");
  ASSERT_EQ(changed.size(), m_files[0].size());
  changed[1000] = static_cast<char>(changed[1000] ^ 0x5a);
  WriteFile(m_downloadDir / "content/a.bin", changed);

  StartEngine();
  const uint64_t task = CreateTorrentTask();
  ASSERT_EQ(QVStartTask(task), QV_OK);
  const TAG_QV_TASK_INFO_EX info = WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) {
    return i.status == QV_TASK_STATUS_COMPLETE || i.status == QV_TASK_STATUS_FAILED;
  });
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_EQ(info.downloadedBytes, 370000u);
  EXPECT_TRUE(ReadFile(m_downloadDir / "content/a.bin") == changed);
}

TEST_F(TorrentResumeTest, RunningTorrentsSaveTheirProgressPeriodically) {
  ASSERT_EQ(QVUnInit(), QV_OK);
  veltro_engine::UseResumeSaveIntervalForTests(std::chrono::milliseconds(300));
  StartEngine();
  const uint64_t task = DownloadEverything();
  // Still running (seeding): neither a stop nor a shutdown writes the file.
  // An earlier round may have saved part of the torrent; wait for the round
  // after completion.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ResumeFileHoldsEverything() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Info(task).status, QV_TASK_STATUS_COMPLETE);
  ExpectResumeFileHoldsTheWholeTorrent();
}

}  // namespace
