// The write stager: what several connections hand over in small blocks
// reaches the file whole and in place, in page-aligned writes, and nothing
// is reported written before the sink took it.
#include "write_stager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "qv_veltro_sdk.h"

namespace veltro_engine {
namespace {

struct SinkWrite {
  uint64_t offset;
  size_t length;
};

// A file in memory that records every write the stager makes.
class MemoryFile {
 public:
  explicit MemoryFile(size_t size) : bytes(size, '\0') {}
  WriteStager::Sink Sink() {
    return [this](uint64_t offset, const char* data, size_t length) {
      if (failWith != QV_OK) return failWith;
      writes.push_back({offset, length});
      bytes.replace(static_cast<size_t>(offset), length, data, length);
      return QV_OK;
    };
  }
  std::string bytes;
  std::vector<SinkWrite> writes;
  int failWith = QV_OK;
};

std::string Pattern(size_t size) {
  std::string text(size, '\0');
  std::mt19937 random(7);
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

// `streams` connections, each over its own range of `source`, hand over
// blocks of random sizes in a random interleaving, the first block of each
// odd-sized as after a response head.
void FeedInterleaved(WriteStager& stager, const std::string& source, size_t streams, std::mt19937& random) {
  const size_t share = source.size() / streams;
  std::vector<size_t> cursor(streams), end(streams);
  for (size_t i = 0; i < streams; ++i) {
    cursor[i] = i * share;
    end[i] = i + 1 == streams ? source.size() : (i + 1) * share;
  }
  bool first = true;
  for (;;) {
    std::vector<size_t> open;
    for (size_t i = 0; i < streams; ++i) {
      if (cursor[i] < end[i]) open.push_back(i);
    }
    if (open.empty()) break;
    const size_t i = open[random() % open.size()];
    size_t block = first ? 13 * 1024 + 517 : 1 + random() % (16 * 1024);
    first = false;
    block = std::min(block, end[i] - cursor[i]);
    ASSERT_EQ(stager.Add(cursor[i], source.data() + cursor[i], block), QV_OK);
    cursor[i] += block;
  }
}

TEST(WriteStagerTest, InterleavedStreamsReachTheFileWholeInPageAlignedWrites) {
  const std::string source = Pattern(5 * 1024 * 1024 + 333);
  for (size_t streams : {1u, 3u, 8u, 16u}) {
    SCOPED_TRACE("streams: " + std::to_string(streams));
    MemoryFile file(source.size());
    WriteStager stager(file.Sink());
    stager.set_stage_size(64 * 1024);
    std::mt19937 random(static_cast<unsigned>(streams));
    FeedInterleaved(stager, source, streams, random);
    const size_t beforeFlush = file.writes.size();
    // Until the flush, every write ends on a page boundary and is large.
    for (size_t i = 0; i < beforeFlush; ++i) {
      EXPECT_EQ((file.writes[i].offset + file.writes[i].length) % WriteStager::kPage, 0u) << "write " << i;
      EXPECT_GE(file.writes[i].length, 60u * 1024) << "write " << i;
    }
    EXPECT_LT(stager.WaitingBytes(), streams * 64 * 1024);
    ASSERT_EQ(stager.Flush(), QV_OK);
    EXPECT_EQ(stager.WaitingBytes(), 0u);
    EXPECT_LE(file.writes.size() - beforeFlush, streams);
    EXPECT_TRUE(file.bytes == source);
  }
}

TEST(WriteStagerTest, MoreStreamsThanKeptHandOverTheLongestWaitingOneFirst) {
  MemoryFile file(1024 * 1024);
  WriteStager stager(file.Sink());
  stager.set_stage_size(64 * 1024);
  const std::string block(100, 'x');
  // One stream more than are kept, each a block far from the others: the
  // first, untouched since, goes to the file when the last one starts.
  for (size_t i = 0; i <= WriteStager::kMaxStreams; ++i) {
    ASSERT_EQ(stager.Add(i * 8192, block.data(), block.size()), QV_OK);
  }
  ASSERT_EQ(file.writes.size(), 1u);
  EXPECT_EQ(file.writes[0].offset, 0u);
  EXPECT_EQ(file.writes[0].length, 100u);
  EXPECT_EQ(stager.WaitingBytes(), WriteStager::kMaxStreams * 100);
  // A stream in use is kept: the second one grows, so the third goes next.
  ASSERT_EQ(stager.Add(8192 + 100, block.data(), block.size()), QV_OK);
  ASSERT_EQ(stager.Add(50 * 8192, block.data(), block.size()), QV_OK);
  ASSERT_EQ(file.writes.size(), 2u);
  EXPECT_EQ(file.writes[1].offset, 2u * 8192);
  ASSERT_EQ(stager.Flush(), QV_OK);
  EXPECT_EQ(file.bytes.substr(8192, 200), std::string(200, 'x'));
}

TEST(WriteStagerTest, SmallStageWritesAtOnceAndErrorsReachTheCaller) {
  MemoryFile file(64 * 1024);
  WriteStager stager(file.Sink());
  const std::string block(1000, 'y');
  // Below two pages nothing is gathered.
  stager.set_stage_size(4096);
  ASSERT_EQ(stager.Add(10, block.data(), block.size()), QV_OK);
  ASSERT_EQ(file.writes.size(), 1u);
  EXPECT_EQ(stager.WaitingBytes(), 0u);

  // A failed write is the error of the call that made it: the Add that
  // filled the stage, or the Flush.
  stager.set_stage_size(8192);
  ASSERT_EQ(stager.Add(20000, block.data(), block.size()), QV_OK);
  file.failWith = QV_ERR_DISK_FULL;
  const std::string large(8192, 'z');
  EXPECT_EQ(stager.Add(21000, large.data(), large.size()), QV_ERR_DISK_FULL);
  ASSERT_EQ(stager.Add(40000, block.data(), block.size()), QV_OK);
  EXPECT_EQ(stager.Flush(), QV_ERR_DISK_FULL);
  EXPECT_EQ(stager.WaitingBytes(), 0u);

  // Discarded bytes never reach the file.
  file.failWith = QV_OK;
  ASSERT_EQ(stager.Add(50000, block.data(), block.size()), QV_OK);
  stager.Discard();
  ASSERT_EQ(stager.Flush(), QV_OK);
  EXPECT_EQ(file.writes.size(), 1u);
}

}  // namespace
}  // namespace veltro_engine
