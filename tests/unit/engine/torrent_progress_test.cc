// Per-file progress of a torrent with many files: a query round over all
// 10,000 files (index 0, 1, 2, ... as the kernel asks) costs one snapshot
// of the torrent, not one per file, and every file's record is right.
#include "torrent_session.h"
#include "torrent_test_fixture.h"

using namespace engine_test;

namespace {

class TorrentProgressTest : public TorrentTest {
 protected:
  static constexpr int kFiles = 10000;

  // Files of 1 to 97 bytes in 100 folders; v1 only, so no padding files
  // sit between them.
  std::vector<ContentFile> ContentFiles() override {
    std::vector<ContentFile> files;
    for (int i = 0; i < kFiles; ++i) {
      files.push_back({"d" + std::to_string(i % 100) + "/f" + std::to_string(i),
                       Pattern(static_cast<size_t>(i), static_cast<size_t>(i + 1 + i % 97))});
    }
    return files;
  }
  lt::create_flags_t TorrentFlags() override { return lt::create_torrent::v1_only; }
};

TEST_F(TorrentProgressTest, ARoundOverTenThousandFilesTakesOneSnapshot) {
  TAG_TORRENT_INFO description{};
  std::vector<TAG_TORRENT_FILE_ENTRY> entries(kFiles);
  description.entries = entries.data();
  description.entryCapacity = kFiles;
  ASSERT_EQ(QVGetTorrentInfo(m_torrentPath.c_str(), static_cast<uint32_t>(m_torrentPath.size()), &description,
                             kFiles),
            QV_OK);
  ASSERT_EQ(description.fileCount, static_cast<uint32_t>(kFiles));

  const uint64_t task = CreateTorrentTask();
  ASSERT_EQ(QVStartTask(task), QV_OK);
  ConnectSeederToEngine();
  ASSERT_EQ(WaitForEnd(task).status, QV_TASK_STATUS_COMPLETE);

  for (int round = 0; round < 3; ++round) {
    const uint64_t before = veltro_engine::TorrentProgressSnapshotsForTests();
    const auto start = std::chrono::steady_clock::now();
    uint32_t index = 0;
    TAG_BT_SUBTASK_DETAIL detail{};
    detail.size = 200;
    int status;
    while ((status = QVGetBtSubTaskInfo(task, index, &detail)) == QV_OK) {
      ASSERT_EQ(detail.realIndex, index);
      ASSERT_EQ(detail.status, QV_TASK_STATUS_COMPLETE) << index;
      ASSERT_EQ(detail.downloadedBytes, entries[index].fileSize) << index;
      ASSERT_EQ(detail.originBytes + detail.p2sBytes + detail.p2pBytes, entries[index].fileSize) << index;
      ++index;
      detail = TAG_BT_SUBTASK_DETAIL{};
      detail.size = 200;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(status, QV_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(index, static_cast<uint32_t>(kFiles));
    // One snapshot per round; a round slower than the snapshot's one-second
    // reuse may take one more per second it lasts.
    const uint64_t snapshots = veltro_engine::TorrentProgressSnapshotsForTests() - before;
    EXPECT_GE(snapshots, 1u);
    EXPECT_LE(snapshots, 1u + static_cast<uint64_t>(seconds));
    std::printf("round %d: %d file records in %.3f s, %llu snapshot(s)\n", round, kFiles, seconds,
                static_cast<unsigned long long>(snapshots));
  }
  EXPECT_EQ(QVReleaseTask(task), QV_OK);
}

}  // namespace
