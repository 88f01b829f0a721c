// Torrent progress survives the engine: QVUnInit saves the resume data of
// running torrents and the next start picks it up, and running torrents
// also save it periodically in case the process is killed.  Resume files
// live only in the engine's working directory, are used only for the
// torrent whose info hash they hold, and go with the task when it is
// deleted.
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/write_resume_data.hpp>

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

  // Waits until the resume file exists (the engine thread writes it when
  // libtorrent's answer arrives).
  bool WaitForResumeFile() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FileExists(ResumePath()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return FileExists(ResumePath());
  }

  // Changes one byte of a.bin without changing its size.
  std::string ChangeOneByte() {
    std::string changed = ReadFile(m_downloadDir / "content/a.bin");
    changed[1000] = static_cast<char>(changed[1000] ^ 0x5a);
    WriteFile(m_downloadDir / "content/a.bin", changed);
    return changed;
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
  const std::string changed = ChangeOneByte();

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

TEST_F(TorrentResumeTest, AResumeFileHoldingAnotherInfoHashIsIgnored) {
  DownloadEverything();
  ASSERT_EQ(QVUnInit(), QV_OK);
  ExpectResumeFileHoldsTheWholeTorrent();
  // The same state under this torrent's file name, but naming another
  // torrent inside.
  lt::error_code error;
  lt::add_torrent_params foreign = lt::read_resume_data(ReadFile(ResumePath()), error);
  ASSERT_FALSE(error);
  foreign.ti.reset();
  foreign.info_hashes = lt::info_hash_t(lt::sha1_hash("another torrent's h"));
  const std::vector<char> bytes = lt::write_resume_data_buf(foreign);
  WriteFile(ResumePath(), std::string(bytes.begin(), bytes.end()));

  // Without a seeder, a file check is the only way to learn what is on
  // disk, and it finds the changed piece missing.
  m_seeder->remove_torrent(m_seed);
  ChangeOneByte();
  StartEngine();
  const uint64_t task = CreateTorrentTask();
  ASSERT_EQ(QVStartTask(task), QV_OK);
  const TAG_QV_TASK_INFO_EX info = WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) {
    return i.downloadedBytes == 370000u - 16384u || i.status != QV_TASK_STATUS_RUNNING;
  });
  EXPECT_EQ(info.status, QV_TASK_STATUS_RUNNING);
  EXPECT_EQ(info.downloadedBytes, 370000u - 16384u);
}

TEST_F(TorrentResumeTest, DeletingTheTaskRemovesItsResumeFileAndLateAnswersAreDropped) {
  const uint64_t task = DownloadEverything();
  ASSERT_EQ(QVStopTask(task), QV_OK);
  ASSERT_TRUE(WaitForResumeFile());
  // The kernel deletes a task by stopping and releasing it.
  ASSERT_EQ(QVReleaseTask(task), QV_OK);
  EXPECT_FALSE(FileExists(ResumePath()));

  // Released right after the stop asked for resume data: the answer that
  // arrives later writes nothing.
  const uint64_t again = CreateTorrentTask();
  ASSERT_EQ(QVStartTask(again), QV_OK);
  ASSERT_EQ(WaitForEnd(again).status, QV_TASK_STATUS_COMPLETE);
  ASSERT_EQ(QVStopTask(again), QV_OK);
  ASSERT_EQ(QVReleaseTask(again), QV_OK);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) {
    EXPECT_FALSE(FileExists(ResumePath()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(QVUnInit(), QV_OK);
  EXPECT_FALSE(FileExists(ResumePath()));
  StartEngine();
}

TEST_F(TorrentResumeTest, WithoutAWorkingDirectoryNoResumeFileIsWritten) {
  ASSERT_EQ(QVUnInit(), QV_OK);
  veltro_engine::UseLoopbackTorrentNetwork();
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
  ASSERT_EQ(QVInit(&init), QV_OK);
  const uint64_t task = DownloadEverything();
  ASSERT_EQ(QVStopTask(task), QV_OK);
  ASSERT_EQ(QVUnInit(), QV_OK);
  // Neither the save folder nor the current directory gets one.
  EXPECT_FALSE(std::filesystem::exists(m_downloadDir / "torrent-resume"));
  EXPECT_FALSE(std::filesystem::exists("torrent-resume"));
  EXPECT_FALSE(std::filesystem::exists(m_config + "/torrent-resume"));
  StartEngine();
}

}  // namespace
