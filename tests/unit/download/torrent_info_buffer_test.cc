/*
 * Tests the torrent description reader against the engine double, whose Configure text such as
 * "torrent files=40" scripts its answers and whose TakeCalls log lists each engine call with its
 * path and entry capacity. The record helpers are tested on hand-built records: filled count,
 * index translation, title, hex id and the single-file check.
 */
#include "torrent_info_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine_double.h"

namespace {

TAG_TORRENT_FILE_ENTRY Entry(uint32_t fileIndex, uint32_t realIndex, const char* name = "") {
  TAG_TORRENT_FILE_ENTRY entry{};
  entry.fileIndex = fileIndex;
  entry.realIndex = realIndex;
  std::snprintf(entry.fileName, sizeof(entry.fileName), "%s", name);
  return entry;
}

}  // namespace

// The first call, with room for one entry, learns the count, and a second call with room for all
// 40 follows only when one is too few. With indexbase=3, entry 39 carries file index 39 + 3 = 42.
TEST(TorrentInfoBuffer, FortyFilesTakeTwoEngineCallsOneFileOne) {
  engine_double::Reset();
  ASSERT_TRUE(engine_double::Configure("torrent files=40 indexbase=3"));
  TorrentInfoBuffer torrent;
  EXPECT_EQ(ReadTorrentDescription("/t/many.torrent", &torrent), 0);
  EXPECT_EQ(engine_double::TakeCalls(),
            (std::vector<std::string>{"QVGetTorrentInfo /t/many.torrent 1", "QVGetTorrentInfo /t/many.torrent 40"}));
  ASSERT_EQ(FilledEntryCount(torrent.record()), 40u);
  EXPECT_EQ(torrent.record().entries[39].fileIndex, 42u);

  engine_double::Reset();
  ASSERT_TRUE(engine_double::Configure("torrent files=1"));
  EXPECT_EQ(ReadTorrentDescription("/t/one.torrent", &torrent), 0);
  EXPECT_EQ(engine_double::TakeCalls().size(), 1u);
  EXPECT_EQ(FilledEntryCount(torrent.record()), 1u);
}

TEST(TorrentInfoBuffer, EngineFailuresAreReportedRaw) {
  engine_double::Reset();
  ASSERT_TRUE(engine_double::Configure("status QVGetTorrentInfo 9302"));
  TorrentInfoBuffer torrent;
  EXPECT_EQ(ReadTorrentDescription("/t/bad.torrent", &torrent), 9302);

  engine_double::Reset();
  // One failure of 9301 and then one of 9305 shows that a failed call is made again and the second
  // status is the one returned.
  ASSERT_TRUE(engine_double::Configure("torrent files=5; status QVGetTorrentInfo 9301 times=1; "
                                       "status QVGetTorrentInfo 9305 times=1"));
  EXPECT_EQ(ReadTorrentDescription("/t/gone.torrent", &torrent), 9305) << "the retry's status";
}

TEST(TorrentInfoBuffer, AFileCountBeyondTheBufferIsNeverRead) {
  TorrentInfoBuffer torrent;
  torrent.Reset(2);
  // The filled count is the smaller of fileCount and the capacity given to Reset: min(1000, 2) =
  // 2, and later min(3, 0) = 0.
  torrent.Record()->fileCount = 1000;  // an engine that overstates its count
  EXPECT_EQ(FilledEntryCount(torrent.record()), 2u);
  torrent.Reset(0);
  torrent.Record()->fileCount = 3;
  EXPECT_EQ(FilledEntryCount(torrent.record()), 0u);
}

TEST(TranslateRealIndexes, OneForwardPassOverTheEntries) {
  const TAG_TORRENT_FILE_ENTRY entries[] = {Entry(10, 0), Entry(11, 1), Entry(12, 2), Entry(13, 3)};
  struct Case {
    std::vector<uint32_t> requests, expected;
  };
  // A cursor only moves forward. In {3, 1}, matching 3 moves it to the last entry, so 1 is left as
  // it is. In {1, 7, 2}, nothing matches 7 and the cursor runs off the end, so 2 is left too.
  const Case cases[] = {
      {{1, 3}, {11, 13}},
      {{0, 1, 2, 3}, {10, 11, 12, 13}},
      {{3, 1}, {13, 1}},   // out of order: the second is passed untranslated
      {{7}, {7}},          // no such file
      {{1, 7, 2}, {11, 7, 2}},  // an unmatched request stops the cursor
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> requests = c.requests;
    TranslateRealIndexes(entries, 4, &requests);
    EXPECT_EQ(requests, c.expected);
  }
}

// A set title wins. Otherwise the first file's name loses only its last extension, a leading dot
// is not taken as one, and a trailing dot is dropped.
TEST(TorrentTitle, NameOrFirstFileWithoutItsExtension) {
  const struct {
    const char* title;
    const char* firstName;
    const char* expected;
  } cases[] = {
      {"Holiday", "a.b.c", "Holiday"},
      {"", "movie.part1.mkv", "movie.part1"},
      {"", "README", "README"},
      {"", ".hidden", ".hidden"},
      {"", "trailing.", "trailing"},
  };
  for (const auto& c : cases) {
    TAG_TORRENT_FILE_ENTRY entry = Entry(0, 0, c.firstName);
    TAG_TORRENT_INFO record{};
    std::snprintf(record.title, sizeof(record.title), "%s", c.title);
    record.entries = &entry;
    record.entryCapacity = 1;
    record.fileCount = 1;
    EXPECT_EQ(TorrentTitle(record), c.expected) << c.firstName;
  }
  TAG_TORRENT_INFO empty{};
  EXPECT_EQ(TorrentTitle(empty), "") << "no name and no files";
}

TEST(TorrentInfoId, AllTwentyBytesEvenAfterAZeroByte) {
  TAG_TORRENT_INFO record{};
  EXPECT_EQ(TorrentInfoId(record), "");
  record.infoHash[0] = 0xAB;
  record.infoHash[19] = 0x01;
  EXPECT_EQ(TorrentInfoId(record), "AB000000000000000000000000000000000000" "01");
}

TEST(IsSingleFileTorrent, FalseExactlyForMoreThanOneFile) {
  TAG_TORRENT_INFO record{};
  EXPECT_TRUE(IsSingleFileTorrent(record)) << "unreadable torrents leave the record zeroed";
  record.fileCount = 1;
  EXPECT_TRUE(IsSingleFileTorrent(record));
  record.fileCount = 2;
  // The isSingleFile flag is not consulted; only a count above one gives false.
  record.isSingleFile = 1;
  EXPECT_FALSE(IsSingleFileTorrent(record));
}
