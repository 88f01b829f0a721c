// The service and task-control commands on the download pipeline.
#include "download_create_commands.h"
#include "download_service_commands.h"
#include "download_task_commands.h"
#include "pipeline_fixture.h"

#include <fstream>

namespace {

int g_initResult = -100;
int InitCallback(int result, void*) {
  g_initResult = result;
  return 0;
}

int g_crashes = 0;
int CountCrash(int flag, void*) {
  if (flag == 0) ++g_crashes;
  return 0;
}

TAG_QV_DOWNLOAD_LIB_INIT_PARAM InitParam() {
  static const char kDir[] = "/tmp/work";
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM param;
  std::memset(&param, 0, sizeof(param));
  param.appName = QV_STRING{"app", 3, 0};
  param.configDirectory = QV_STRING{kDir, sizeof(kDir) - 1, 0};
  param.dataDirectory = kDir;
  param.dataDirectoryLength = sizeof(kDir) - 1;
  param.maxRunningTasks = 9;
  param.logLevel = 3;
  return param;
}

}  // namespace

TEST_F(DownloadPipelineTest, SpeedLimitsGoToTheEngineInBytes) {
  AQVDL_SetSpeedLimit(-1, 100);
  AQVDL_SetSpeedLimit(3, -1);
  RunLoop();
  EXPECT_EQ(CallsNamed("QVSetSpeedLimit"),
            (std::vector<std::string>{"QVSetSpeedLimit -1 102400", "QVSetSpeedLimit 3072 -1"}));
}

TEST_F(DownloadPipelineTest, UnsupportedSettingsEndWith12WithoutTheEngine) {
  Push(new Observed<Command_AQVDL_SetCacheSize>(64));
  Push(new Observed<Command_AQVDL_SetUserAgent>(L"agent"));
  Push(new Observed<Command_AQVDL_BTStopUpload>("x"));
  Push(new Observed<Command_AQVDL_SetGlobalExtInfo>("info", true));
  RunLoop();
  EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{51, 12, 0}, {6, 12, 0}, {14, 12, 0}, {40, 12, 0}}));
  EXPECT_TRUE(engine_double::TakeCalls().empty());
}

TEST_F(DownloadPipelineTest, InitReportsTheTranslatedEngineStatus) {
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM param = InitParam();
  AQVDL_Init(&param, "ui-1", InitCallback, nullptr);
  RunLoop();
  EXPECT_EQ(g_initResult, 0);
  ASSERT_TRUE(engine_double::Configure("status QVInit 9306 times=1"));
  AQVDL_Init(&param, nullptr, InitCallback, nullptr);
  RunLoop();
  EXPECT_EQ(g_initResult, 9306);
  EXPECT_EQ(CallsNamed("QVSetMiUiVersion"),
            (std::vector<std::string>{"QVSetMiUiVersion ui-1", "QVSetMiUiVersion"}))
      << "the version is set whatever QVInit answered";
}

TEST_F(DownloadPipelineTest, TaskCommandsWithoutAHandleEndWith2) {
  ASSERT_TRUE(engine_double::Configure("status QVCreateP2spTask 9304 times=1"));
  int64_t failed = CreateUrlTask();
  Push(new Observed<Command_AQVDL_StartTask>(failed));
  Push(new Observed<Command_AQVDL_StopTask>(failed));
  Push(new Observed<Command_AQVDL_SetTaskStrategy>(failed, 1));
  Push(new Observed<Command_AQVDL_SetDownloadStrategy>(failed, 1u));
  Push(new Observed<Command_AQVDL_EnableDcdnWithVipCert>(failed, 0, QV_TOKEN_VIP_CERTIFICATE, "c"));
  Push(new Observed<Command_AQVDL_SetTaskExtStat>(failed, 1, "k", "v"));
  RunLoop();
  for (const Outcome& outcome : Outcomes()) EXPECT_EQ(outcome.result, 2) << outcome;
  EXPECT_EQ(Outcomes().size(), 6u);
  EXPECT_TRUE(engine_double::TakeCalls().empty()) << "no engine call";
}

TEST_F(DownloadPipelineTest, KnownTasksGetTheirEngineResults) {
  int64_t id = CreateUrlTask();
  Push(new Observed<Command_AQVDL_StartTask>(id));
  Push(new Observed<Command_AQVDL_SetTaskStrategy>(id, 1));
  Push(new Observed<Command_AQVDL_SetDownloadStrategy>(id, 4u));
  Push(new Observed<Command_AQVDL_SetOriginConnectCount>(id, 8));
  Push(new Observed<Command_AQVDL_RenameP2spTaskFile>(id, "b.bin"));
  Push(new Observed<Command_AQVDL_StopTask>(id));
  RunLoop();
  EXPECT_EQ(Outcomes(),
            (std::vector<Outcome>{{18, 0, 0}, {17, 0, 0}, {37, 12, 0}, {15, 0, 0}, {16, 0, 0}, {19, 0, 0}}));
  EXPECT_EQ(engine_double::TakeCalls(),
            (std::vector<std::string>{"QVStartTask 4097", "QVSetTaskConnectionCount 4097 8",
                                      "QVSetFileName 4097 b.bin", "QVStopTask 4097"}));
}

TEST_F(DownloadPipelineTest, DeleteForgetsTheIdEvenWhenTheEngineFails) {
  int64_t id = CreateUrlTask();
  ASSERT_TRUE(engine_double::Configure("status QVReleaseTask 9303 times=1"));
  Push(new Observed<Command_AQVDL_DeleteTask>(id));
  Push(new Observed<Command_AQVDL_DeleteTask>(id));
  Push(new Observed<Command_AQVDL_StartTask>(id));
  RunLoop();
  EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{20, 9303, 0}, {20, 2, 0}, {18, 2, 0}}));
}

TEST_F(DownloadPipelineTest, TokensUseFileIndexZeroForNegativeIndexes) {
  int64_t id = CreateUrlTask();
  AQVDL_EnableDcdnWithVipCert(id, -3, "CERT");
  AQVDL_EnableDcdnWithToken(id, 2, "ignored", "TOKEN");
  AQVDL_DisableDCDN(id, -1);
  RunLoop();
  EXPECT_EQ(engine_double::TakeCalls(),
            (std::vector<std::string>{"QVSetAccelerateToken 4097 0 kind=1 token=CERT task=4097",
                                      "QVSetAccelerateToken 4097 2 kind=3 token=TOKEN task=4097",
                                      "QVRemoveAccelerateToken 4097 0"}));
}

TEST_F(DownloadPipelineTest, FileExistsFlagAndMagnetPaths) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/present.bin") << "x";
  int64_t id = 0;
  AQVDL_CreateP2spTask("http://127.0.0.1/p", "", "", dir.c_str(), "present.bin", &id);
  AQVDL_CreateEmuleTask("ed2k://x", dir.c_str(), "absent.bin", &id);
  Push(new Observed<Command_AQVDL_CreateMagnetTask>("magnet:?x", "bare.torrent", 99));
  RunLoop();
  std::vector<std::string> calls = CallsNamed("QVCreate");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].find("QVCreateP2spTask exists=1 "), 0u) << calls[0];
  EXPECT_EQ(calls[1].find("QVCreateEmuleTask exists=0 "), 0u) << calls[1];
  EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{12, 2, 0}})) << "no \"/\": refused before the engine";
}

TEST_F(DownloadPipelineTest, CreationIdsAreAllocatedAtOnce) {
  int64_t first = 0, second = 0;
  AQVDL_CreateP2spTask("http://127.0.0.1/1", nullptr, nullptr, "/tmp", "1", &first);
  AQVDL_CreateMagnetTask("magnet:?x", "/tmp/m.torrent", &second);
  EXPECT_EQ(second, first + 1) << "before either command ran";
  RunLoop();
}

// Last in this file: it stops the worker on purpose, then restarts it.
TEST_F(DownloadPipelineTest, AFatalStatusStopsTheWorkerUntilTheServiceStartsAgain) {
  g_crashes = 0;
  AQVDL_RegisterCallback(CountCrash, nullptr);
  int64_t id = CreateUrlTask();
  ASSERT_TRUE(engine_double::Configure("status QVStartTask 26001 times=1"));
  Push(new Observed<Command_AQVDL_StartTask>(id));
  RunLoop();
  EXPECT_EQ(g_crashes, 1);
  EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{18, 26001, 0}})) << "the fatal command is still delivered";

  Outcomes().clear();
  for (int i = 0; i < 3; ++i) Push(new Observed<Command_AQVDL_StartTask>(id));
  RunLoop();  // nothing runs: no worker
  EXPECT_TRUE(Outcomes().empty());
  engine_double::TakeCalls();

  TAG_QV_DOWNLOAD_LIB_INIT_PARAM param = InitParam();
  g_initResult = -100;
  AQVDL_Init(&param, "v", InitCallback, nullptr);
  AQVDL_StartProcessThread();
  RunLoop();
  EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{18, 0, 1}, {18, 0, 1}, {18, 0, 1}}));
  EXPECT_EQ(g_initResult, 0);
  std::vector<std::string> calls = engine_double::TakeCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].find("QVInit "), 0u) << "the service start is the first command the new worker runs";
  AQVDL_RegisterCallback(nullptr, nullptr);
}
