// Torrent and magnet tasks against a libtorrent seeding session that the
// test runs on 127.0.0.1 with a torrent it generates: description, file
// selection, download, and a magnet link whose x.pe names the seeder.
#include "torrent_test_fixture.h"

using namespace engine_test;

namespace {

using TorrentDownloadTest = TorrentTest;

// The first call passes capacity 0. It must return BUFFER_TOO_SMALL yet still fill fileCount, so
// the caller can size the entry array for the second call.
TEST_F(TorrentDownloadTest, DescribesTheTorrentWithTheBufferRetryProtocol) {
  TAG_TORRENT_INFO info{};
  EXPECT_EQ(QVGetTorrentInfo(m_torrentPath.c_str(), static_cast<uint32_t>(m_torrentPath.size()), &info, 0),
            QV_ERR_BUFFER_TOO_SMALL);
  // The fixture's torrent holds two files, a.bin and b.bin, under the title "content".
  ASSERT_EQ(info.fileCount, 2u);
  std::vector<TAG_TORRENT_FILE_ENTRY> entries(info.fileCount);
  info.entries = entries.data();
  info.entryCapacity = info.fileCount;
  ASSERT_EQ(QVGetTorrentInfo(m_torrentPath.c_str(), static_cast<uint32_t>(m_torrentPath.size()), &info, 2), QV_OK);
  EXPECT_EQ(info.isSingleFile, 0u);
  EXPECT_STREQ(info.title, "content");
  // infoHash holds 20 raw bytes; hex-encoding them makes them comparable with the fixture's hex
  // string.
  EXPECT_EQ(lt::aux::to_hex(lt::span<const char>(reinterpret_cast<const char*>(info.infoHash), 20)), m_infoHash);
  EXPECT_STREQ(entries[0].fileName, "a.bin");
  // filePath carries the torrent title as its first element, while fileName is only the last
  // element.
  EXPECT_STREQ(entries[0].filePath, "content/a.bin");
  EXPECT_EQ(entries[0].fileSize, 300000u);
  EXPECT_EQ(entries[1].realIndex, 1u);
  EXPECT_EQ(entries[1].fileSize, 70000u);

  // A content file is readable but is not a torrent, so it yields INVALID. A path that does not
  // exist yields UNREADABLE instead, which keeps parse failures apart from read failures.
  const std::string bad = m_seedDir / "content/a.bin";
  EXPECT_EQ(QVGetTorrentInfo(bad.c_str(), static_cast<uint32_t>(bad.size()), &info, 2), QV_ERR_TORRENT_INVALID);
  const std::string missing = m_seedDir / "none.torrent";
  EXPECT_EQ(QVGetTorrentInfo(missing.c_str(), static_cast<uint32_t>(missing.size()), &info, 2),
            QV_ERR_TORRENT_UNREADABLE);
}

// Deselecting both files and then selecting index 1 leaves only b.bin wanted, so the task's sizes
// must count 70000 bytes rather than 370000.
TEST_F(TorrentDownloadTest, DownloadsTheSelectedFileFromTheLocalSeeder) {
  const uint64_t task = CreateTorrentTask();
  ASSERT_NE(task, 0u);
  const uint32_t all[] = {0, 1}, second[] = {1};
  ASSERT_EQ(QVBtDeselectSubTask(task, all, 2), QV_OK);
  ASSERT_EQ(QVBtSelectSubTask(task, second, 1), QV_OK);
  ASSERT_EQ(QVStartTask(task), QV_OK);
  // The seeder is connected only after the start, so the engine already has the torrent added when
  // the peer arrives.
  ConnectSeederToEngine();
  // The wait also stops on FAILED, so a failing download ends the wait at once and the ASSERT
  // below reports the status.
  const TAG_QV_TASK_INFO_EX info = WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) {
    return i.status == QV_TASK_STATUS_COMPLETE || i.status == QV_TASK_STATUS_FAILED;
  });
  ASSERT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_EQ(info.fileSize, 70000);
  EXPECT_EQ(info.downloadedBytes, 70000u);
  EXPECT_TRUE(ReadFile(m_downloadDir / "content/b.bin") == m_files[1]);

  TAG_BT_SUBTASK_DETAIL detail{};
  detail.size = 200;
  ASSERT_EQ(QVGetBtSubTaskInfo(task, 1, &detail), QV_OK);
  EXPECT_EQ(detail.realIndex, 1u);
  EXPECT_EQ(detail.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_EQ(detail.downloadedBytes, 70000u);
  // The three source counters must split the downloaded bytes with nothing left over; here 70000
  // bytes in total.
  EXPECT_EQ(detail.originBytes + detail.p2sBytes + detail.p2pBytes, 70000u);
  // Index 2 is one past the last file of a two-file torrent.
  EXPECT_EQ(QVGetBtSubTaskInfo(task, 2, &detail), QV_ERR_INDEX_OUT_OF_RANGE);

  // Stop writes resume data through a temporary name.
  ASSERT_EQ(QVStopTask(task), QV_OK);
  EXPECT_EQ(Info(task).status, QV_TASK_STATUS_STOPPED);
  // The resume file sits under the download folder's config folder and is named by the info hash.
  const std::string resume = m_downloadDir / ("config/torrent-resume/" + m_infoHash + ".resume");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The resume data is written after the stop returns, so the test polls for it for up to 30
  // seconds.
  while (!FileExists(resume) && std::chrono::steady_clock::now() < deadline) {
    Info(task);  // each call lets the engine thread run
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(FileExists(resume));
  // The ".tmp" name must be gone once the final name exists, so the data was written under the
  // temporary name and then moved into place.
  EXPECT_FALSE(FileExists(resume + ".tmp"));
  EXPECT_EQ(QVReleaseTask(task), QV_OK);
}

// The magnet link names the local seeder as its peer, and the fetched torrent is saved as
// fetched.torrent in the download folder.
TEST_F(TorrentDownloadTest, MagnetTaskSavesTheTorrentFetchedFromThePeerItNames) {
  ASSERT_EQ(FetchThroughMagnet(PeerLink(), "fetched.torrent").status, QV_TASK_STATUS_COMPLETE);
  const std::string fetched = m_downloadDir / "fetched.torrent";
  TAG_TORRENT_INFO description{};
  std::vector<TAG_TORRENT_FILE_ENTRY> entries(2);
  description.entries = entries.data();
  description.entryCapacity = 2;
  ASSERT_EQ(QVGetTorrentInfo(fetched.c_str(), static_cast<uint32_t>(fetched.size()), &description, 2), QV_OK);
  EXPECT_EQ(lt::aux::to_hex(lt::span<const char>(reinterpret_cast<const char*>(description.infoHash), 20)),
            m_infoHash);
  // Only the metadata is fetched, so no content file may appear.
  EXPECT_FALSE(FileExists(m_downloadDir / "content/a.bin")) << "a magnet task fetches no content";

  TAG_QV_MAGNET_TASK_PARAM broken{};
  // The link has no xt field, so creation itself rejects it with INVALID_PARAM before any task
  // runs.
  const std::string notALink = "magnet:?dn=nothing", name = "broken.torrent";
  broken.magnetLink = Str(notALink);
  broken.torrentDirectory = Str(m_downloadDir.path());
  broken.torrentName = Str(name);
  uint64_t task = 0;
  EXPECT_EQ(QVCreateBtMagnetTask(&broken, &task), QV_ERR_INVALID_PARAM);
}

}  // namespace
