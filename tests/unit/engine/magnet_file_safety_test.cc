// The torrent file a magnet task saves never replaces a file of that name.
#include <gtest/gtest.h>

#include "torrent_test_fixture.h"

using namespace engine_test;

namespace {

using MagnetFileSafetyTest = TorrentTest;

TEST_F(MagnetFileSafetyTest, KeepsAFileOfTheTorrentsNameThatItDidNotWrite) {
  WriteFile(m_downloadDir / "taken.torrent", "the user's file");
  const TAG_QV_TASK_INFO_EX info = FetchThroughMagnet("taken.torrent").second;
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_FILE_EXISTS);
  EXPECT_EQ(ReadFile(m_downloadDir / "taken.torrent"), "the user's file");
}

}  // namespace
