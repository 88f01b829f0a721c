// The task-creating commands on the download pipeline: the kernel task id
// each successful creation hands the engine, creations that never reach the
// engine, and the engine task of a torrent whose file selection fails.
#include <chrono>
#include <thread>

#include "download_create_commands.h"
#include "download_service_commands.h"
#include "download_task_commands.h"
#include "pipeline_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// The calls that create engine tasks or name, select or release them.
Calls CreationCalls() {
  Calls kept;
  for (const std::string& call : engine_double::TakeCalls()) {
    const std::string name = call.substr(0, call.find(' '));
    if (name.compare(0, 8, "QVCreate") == 0 || name == "QVSetTaskKernelId" || name == "QVReleaseTask" ||
        name == "QVBtSelectSubTask") {
      kept.push_back(name == "QVSetTaskKernelId" || name == "QVReleaseTask" ? call : name);
    }
  }
  return kept;
}

std::string KernelIdCall(uint64_t handle, int64_t id) {
  return "QVSetTaskKernelId " + std::to_string(handle) + " " + std::to_string(id);
}

int InitCallback(int, void*) { return 0; }

class DownloadCreateTest : public DownloadPipelineTest {};

TEST_F(DownloadCreateTest, EachKindOfCreationTellsTheEngineItsKernelId) {
  ASSERT_TRUE(engine_double::Configure("torrent files=3"));
  int64_t p2sp = 0, bt = 0, emule = 0, magnet = 0;
  AQVDL_CreateP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a", &p2sp);
  AQVDL_CreateBTTask("/tmp/t.torrent", "/tmp", {0, 2}, &bt);
  AQVDL_CreateEmuleTask("ed2k://|file|a|1|00112233445566778899AABBCCDDEEFF|/", "/tmp", "a", &emule);
  AQVDL_CreateMagnetTask("magnet:?xt=urn:btih:00", "/tmp/m.torrent", &magnet);
  RunLoop();
  EXPECT_EQ(CreationCalls(),
            (Calls{"QVCreateP2spTask", KernelIdCall(4097, p2sp), "QVCreateBtTask", "QVBtSelectSubTask",
                   KernelIdCall(4098, bt), "QVCreateEmuleTask", KernelIdCall(4099, emule),
                   "QVCreateBtMagnetTask", KernelIdCall(4100, magnet)}));
}

TEST_F(DownloadCreateTest, AFailedCreationNamesNoKernelId) {
  ASSERT_TRUE(engine_double::Configure(
      "status QVCreateP2spTask 9304 times=1; status QVCreateBtTask 9302 times=1;"
      "status QVCreateEmuleTask 9304 times=1; status QVCreateBtMagnetTask 9304 times=1"));
  int64_t id = 0;
  AQVDL_CreateP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a", &id);
  AQVDL_CreateBTTask("/tmp/t.torrent", "/tmp", {0}, &id);
  AQVDL_CreateEmuleTask("ed2k://x", "/tmp", "a", &id);
  AQVDL_CreateMagnetTask("magnet:?x", "/tmp/m.torrent", &id);
  AQVDL_CreateMagnetTask("magnet:?x", "no-slash.torrent", &id);
  RunLoop();
  EXPECT_EQ(CreationCalls(),
            (Calls{"QVCreateP2spTask", "QVCreateBtTask", "QVCreateEmuleTask", "QVCreateBtMagnetTask"}));
}

TEST_F(DownloadCreateTest, AFailedKernelIdCallKeepsTheTask) {
  ASSERT_TRUE(engine_double::Configure("status QVSetTaskKernelId 9303 times=1"));
  int64_t id = 0;
  AQVDL_CreateP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a", &id);
  Push(new Observed<Command_AQVDL_StartTask>(id));
  RunLoop();
  EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{18, 0, 0}})) << "the task still starts";
}

// Ids are allocated when the script asks; the engine's handles are counted
// only for creations that reach it.  Each engine task must still learn the
// id the script holds for it.
TEST_F(DownloadCreateTest, IdsStayRightWhenACreationNeverReachesTheEngine) {
  int64_t bare = 0, url = 0;
  AQVDL_CreateMagnetTask("magnet:?x", "bare.torrent", &bare);  // no "/": no engine call
  AQVDL_CreateP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a", &url);
  RunLoop();
  EXPECT_EQ(CreationCalls(), (Calls{"QVCreateP2spTask", KernelIdCall(4097, url)}));
  EXPECT_EQ(url, bare + 1);

  // Creations still waiting when the service starts again are discarded.
  ASSERT_TRUE(engine_double::Configure("delay QVInit 300"));
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM param;
  std::memset(&param, 0, sizeof(param));
  AQVDL_Init(&param, "v", InitCallback, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int64_t dropped1 = 0, dropped2 = 0, kept = 0;
  AQVDL_CreateP2spTask("http://127.0.0.1/dropped1", "", "", "/tmp", "d1", &dropped1);
  AQVDL_CreateEmuleTask("ed2k://dropped2", "/tmp", "d2", &dropped2);
  AQVDL_Init(&param, "v", InitCallback, nullptr);
  AQVDL_CreateP2spTask("http://127.0.0.1/kept", "", "", "/tmp", "k", &kept);
  RunLoop();
  EXPECT_EQ(kept, dropped1 + 2);
  EXPECT_EQ(CreationCalls(), (Calls{"QVCreateP2spTask", KernelIdCall(4098, kept)}));
}

TEST_F(DownloadCreateTest, ATorrentWhoseSelectionFailsIsReleasedInTheEngineToo) {
  ASSERT_TRUE(engine_double::Configure("torrent files=2; status QVBtSelectSubTask 9307 times=1"));
  Push(new Observed<Command_AQVDL_CreateBTTask>("/tmp/t.torrent", "/tmp", std::vector<uint32_t>{1}, 501));
  Push(new Observed<Command_AQVDL_StartTask>(501));
  RunLoop();
  EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{11, 9307, 0}, {18, 2, 0}}));
  EXPECT_EQ(CreationCalls(), (Calls{"QVCreateBtTask", "QVBtSelectSubTask", "QVReleaseTask 4097"}));
}

TEST_F(DownloadCreateTest, ConnectionCountsReachTheEngineForKnownTasks) {
  int64_t id = CreateUrlTask();
  Push(new Observed<Command_AQVDL_SetOriginConnectCount>(id, 8));
  Push(new Observed<Command_AQVDL_SetOriginConnectCount>(id, 0));
  Push(new Observed<Command_AQVDL_SetOriginConnectCount>(id, 17));
  Push(new Observed<Command_AQVDL_SetOriginConnectCount>(id + 1000, 4));
  RunLoop();
  EXPECT_EQ(Outcomes(), (std::vector<Outcome>{{15, 0, 0}, {15, 9304, 0}, {15, 9304, 0}, {15, 2, 0}}));
  EXPECT_EQ(engine_double::TakeCalls(),
            (Calls{"QVSetTaskConnectionCount 4097 8", "QVSetTaskConnectionCount 4097 0",
                   "QVSetTaskConnectionCount 4097 17"}))
      << "an unknown task never reaches the engine";
}

TEST_F(DownloadCreateTest, TheServiceStartCopiesTheSettingsText) {
  std::string settings = "dht=0;lsd=0\nlisten_interfaces=127.0.0.1:0";
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM param;
  std::memset(&param, 0, sizeof(param));
  param.settings = QV_STRING{settings.c_str(), static_cast<uint32_t>(settings.size()), 0};
  AQVDL_Init(&param, "v", InitCallback, nullptr);
  settings.assign(settings.size(), 'x');  // the caller's text is gone before the command runs
  RunLoop();
  Calls calls = CallsNamed("QVInit");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find(" settings=dht=0;lsd=0\nlisten_interfaces=127.0.0.1:0 empty=1"), std::string::npos)
      << calls[0];
}

}  // namespace
