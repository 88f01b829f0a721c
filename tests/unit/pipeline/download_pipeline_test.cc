// The download pipeline's fatal-status road: the failing command is
// delivered, the crash handler runs once, later commands wait for a new
// worker, and AQVDL_StartProcessThread brings one.
#include <gtest/gtest.h>

#include "AsyncDownloadInterface/download_command_process.h"
#include "pipeline_test_support.h"

namespace {

// Scripted command: DoExecute returns a fixed result, and OnCallback logs its id, the kind and the
// base class's m_nResult. The checks below expect m_nResult to hold what DoExecute returned.
template <int N>
class ScriptedDownloadCommand : public AQVDLCommand<N> {
 public:
  ScriptedDownloadCommand(DeliveryLog* log, int id, int result)
      : m_log(log), m_id(id), m_result(result) {}
  int DoExecute() override {
    ++m_log->executed;
    return m_result;
  }
  void OnCallback(int kind) override {
    m_log->deliveries.push_back({m_id, kind, this->m_nResult});
  }

 private:
  DeliveryLog* m_log;
  int m_id;
  int m_result;
};

struct CrashLog {
  int calls = 0;
  int firstArgument = -1;
  size_t deliveriesBefore = 0;
  DeliveryLog* log = nullptr;
};

// Crash handler registered below. It counts its calls, keeps the code it was given and snapshots
// how many deliveries were already logged, so the test can check the order of events.
int RecordCrash(int code, void* user) {
  auto* crash = static_cast<CrashLog*>(user);
  ++crash->calls;
  crash->firstArgument = code;
  crash->deliveriesBefore = crash->log->deliveries.size();
  return 0;
}

TEST(DownloadPipeline, FatalStatusRunsCrashHandlerOnceAndLaterCommandsWaitForRestart) {
  DeliveryLog log;
  CrashLog crash;
  crash.log = &log;
  AQVDL_RegisterCallback(&RecordCrash, &crash);
  AQVDLCommandProcessor* processor = AQVDLCommandProcessor::GetInstance();

  processor->PushCommand(new ScriptedDownloadCommand<5>(&log, 1, 0));
  // Command 2 returns the fatal status, which ends the worker after its own delivery. Command 3 is
  // left queued with no worker to run it.
  processor->PushCommand(new ScriptedDownloadCommand<5>(&log, 2, kFatalEngineStatus));
  processor->PushCommand(new ScriptedDownloadCommand<5>(&log, 3, 0));
  RunLoopUntilIdle();

  ASSERT_EQ(log.deliveries.size(), 2u);
  EXPECT_EQ(log.deliveries[1].id, 2);
  EXPECT_EQ(log.deliveries[1].kind, kCommandExecuted);
  EXPECT_EQ(log.deliveries[1].result, kFatalEngineStatus);
  EXPECT_EQ(crash.calls, 1);
  EXPECT_EQ(crash.firstArgument, 0);
  EXPECT_EQ(crash.deliveriesBefore, 2u);  // the failing command came first
  // Command 3 is still queued, because no worker serves it until the restart.
  EXPECT_EQ(processor->GetWaitingCommandSize(), 1u);

  AQVDL_StartProcessThread();
  RunLoopUntilIdle();
  ASSERT_EQ(log.deliveries.size(), 3u);
  EXPECT_EQ(log.deliveries[2].id, 3);
  EXPECT_EQ(log.deliveries[2].kind, kCommandExecuted);
  // The restart does not call the crash handler again.
  EXPECT_EQ(crash.calls, 1);

  // The restarted worker keeps serving.
  processor->PushCommand(new ScriptedDownloadCommand<5>(&log, 4, 0));
  RunLoopUntilIdle();
  EXPECT_EQ(log.deliveries.size(), 4u);
  // Unregisters the handler, because `crash` and `log` end with this test.
  AQVDL_RegisterCallback(nullptr, nullptr);
}

}  // namespace
