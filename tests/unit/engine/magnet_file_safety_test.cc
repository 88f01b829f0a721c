// The torrent file a magnet task saves never replaces a file of that name.
#include <gtest/gtest.h>

#include "torrent_test_fixture.h"

using namespace engine_test;

namespace {

using MagnetFileSafetyTest = TorrentTest;

TEST_F(MagnetFileSafetyTest, KeepsAFileOfTheTorrentsNameThatItDidNotWrite) {
  WriteFile(m_downloadDir / "taken.torrent", "the user's file");
  const std::string link = "magnet:?xt=urn:btih:" + m_infoHash + "&dn=content&x.pe=127.0.0.1:" +
                           std::to_string(SeederPort());
  TAG_QV_MAGNET_TASK_PARAM param{};
  param.magnetLink = Str(link);
  param.torrentDirectory = Str(m_downloadDir.path());
  const std::string name = "taken.torrent";
  param.torrentName = Str(name);
  uint64_t task = 0;
  ASSERT_EQ(QVCreateBtMagnetTask(&param, &task), QV_OK);
  ASSERT_EQ(QVStartTask(task), QV_OK);
  const TAG_QV_TASK_INFO_EX info = WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) {
    return i.status == QV_TASK_STATUS_COMPLETE || i.status == QV_TASK_STATUS_FAILED;
  });
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_FILE_EXISTS);
  EXPECT_EQ(ReadFile(m_downloadDir / "taken.torrent"), "the user's file");
}

}  // namespace
