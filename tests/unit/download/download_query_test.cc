// Progress queries and torrent descriptions on the download pipeline.
#include "download_query_commands.h"
#include "download_task_commands.h"
#include "pipeline_fixture.h"

namespace {

struct QueryAnswer {
  int64_t taskId;
  int result;
  int kind;
  uint64_t downloaded;
  size_t files;
};
std::vector<QueryAnswer> g_answers;

int OnQuery(int64_t taskId, int result, int kind, const TAG_QV_TASK_INFO_EX* info, void*) {
  g_answers.push_back({taskId, result, kind, info->downloadedBytes, 0});
  return 0;
}

int OnBtQuery(int64_t taskId, int result, int kind, const TAG_QV_TASK_INFO_EX* info,
              const std::vector<TAG_BT_SUBTASK_DETAIL*>& files, void*) {
  g_answers.push_back({taskId, result, kind, info->downloadedBytes, files.size()});
  return 0;
}

int g_torrentResult = -100;
uint32_t g_torrentEntries = 0;
int OnTorrent(int result, const TAG_TORRENT_INFO* torrent, void*) {
  g_torrentResult = result;
  g_torrentEntries = FilledEntryCount(*torrent);
  return 0;
}

}  // namespace

class DownloadQueryTest : public DownloadPipelineTest {
 protected:
  void SetUp() override {
    DownloadPipelineTest::SetUp();
    g_answers.clear();
  }
};

TEST_F(DownloadQueryTest, TenQueuedQueriesForOneTaskExecuteOnce) {
  int64_t id = CreateUrlTask();
  int64_t other = CreateUrlTask();
  ASSERT_TRUE(engine_double::Configure("delay QVStartTask 200; taskinfo downloaded=42"));
  AQVDL_StartTask(id);  // keeps the worker busy while the queries queue up
  for (int i = 0; i < 10; ++i) AQVDL_QueryTaskInfo(id, OnQuery, nullptr);
  AQVDL_QueryTaskInfo(other, OnQuery, nullptr);
  AQVDL_QueryBTTaskInfo(id, OnBtQuery, nullptr);
  RunLoop();
  int removed = 0, executed = 0;
  for (const QueryAnswer& a : g_answers) {
    if (a.taskId == id && a.kind == 1) {
      ++removed;
      EXPECT_EQ(a.downloaded, 0u) << "refused queries see a zeroed record";
    } else {
      ++executed;
      EXPECT_EQ(a.downloaded, 42u);
    }
  }
  EXPECT_EQ(removed, 9);
  EXPECT_EQ(executed, 3) << "one per task, and the torrent query is a different kind";
  EXPECT_EQ(CallsNamed("QVGetTaskInfo").size(), 3u);
}

TEST_F(DownloadQueryTest, AQueryAfterTheWaitingOneRanIsNotADuplicate) {
  int64_t id = CreateUrlTask();
  AQVDL_QueryTaskInfo(id, OnQuery, nullptr);
  RunLoop();
  AQVDL_QueryTaskInfo(id, OnQuery, nullptr);
  RunLoop();
  ASSERT_EQ(g_answers.size(), 2u);
  EXPECT_EQ(g_answers[0].kind, 0);
  EXPECT_EQ(g_answers[1].kind, 0);
}

TEST_F(DownloadQueryTest, UnknownTasksAnswer2) {
  AQVDL_QueryTaskInfo(987654, OnQuery, nullptr);
  AQVDL_QueryBTTaskInfo(987654, OnBtQuery, nullptr);
  RunLoop();
  ASSERT_EQ(g_answers.size(), 2u);
  EXPECT_EQ(g_answers[0].result, 2);
  EXPECT_EQ(g_answers[1].result, 2);
  EXPECT_TRUE(engine_double::TakeCalls().empty());
}

TEST_F(DownloadQueryTest, TorrentQueriesCollectEveryFileAndToleratesNone) {
  ASSERT_TRUE(engine_double::Configure("torrent files=40"));
  int64_t bt = 0;
  AQVDL_CreateBTTask("/t/x.torrent", "/tmp", {}, &bt);
  int64_t plain = CreateUrlTask();
  AQVDL_QueryBTTaskInfo(bt, OnBtQuery, nullptr);
  AQVDL_QueryBTTaskInfo(plain, OnBtQuery, nullptr);
  RunLoop();
  ASSERT_EQ(g_answers.size(), 2u);
  EXPECT_EQ(g_answers[0].result, 0);
  EXPECT_EQ(g_answers[0].files, 40u);
  EXPECT_EQ(g_answers[1].result, 0) << "a task without file details still answers 0";
  EXPECT_EQ(g_answers[1].files, 0u);
}

TEST_F(DownloadQueryTest, ATaskInfoFailureEndsTheTorrentQueryWithTheRawStatus) {
  int64_t id = CreateUrlTask();
  ASSERT_TRUE(engine_double::Configure("status QVGetTaskInfo 9303 times=1"));
  AQVDL_QueryBTTaskInfo(id, OnBtQuery, nullptr);
  AQVDL_QueryTaskInfo(id, OnQuery, nullptr);
  RunLoop();
  ASSERT_EQ(g_answers.size(), 2u);
  EXPECT_EQ(g_answers[0].result, 9303);
  EXPECT_EQ(g_answers[1].result, 0);
  EXPECT_TRUE(CallsNamed("QVGetBtSubTaskInfo").empty());
}

TEST_F(DownloadQueryTest, TorrentDescriptionOfFortyFiles) {
  ASSERT_TRUE(engine_double::Configure("torrent files=40"));
  AQVDL_ParserBtFileInfo("/t/many.torrent", OnTorrent, nullptr);
  RunLoop();
  EXPECT_EQ(g_torrentResult, 0);
  EXPECT_EQ(g_torrentEntries, 40u);
  EXPECT_EQ(CallsNamed("QVGetTorrentInfo").size(), 2u);
}
