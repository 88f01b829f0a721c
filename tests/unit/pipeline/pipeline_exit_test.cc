// The exit road: every worker is ended by exactly one owner (never joined
// and detached from two places), whether exit meets it quitting, running or
// already ended on its own; exit steps run after every worker has stopped,
// once each, newest first.  Run under ThreadSanitizer, the loop below is
// what shows a thread joined after it detached itself, or never joined.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Common/pipeline_exit.h"
#include "pipeline_test_support.h"

namespace {

// In a child process: the processors it shuts down keep their loop handles
// referenced, as at a real exit, which no later test's loop could live with.
TEST(PipelineExitDeathTest, ExitWhileTheWorkerIsQuittingRunningOrEndedJoinsItOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (int i = 0; i < 300; ++i) {
          TestProcessor* processor = TestProcessor::Create(/*restartsAfterEnd=*/true);
          DeliveryLog log;
          processor->PushCommand(new TestCommand(&log, 1));
          // Every other round the worker ends on its own, on a failing
          // command, and leaves its handle behind.
          if (i % 2 == 1) processor->PushCommand(new TestCommand(&log, 2, kFatalEngineStatus));
          if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20 * (i % 7)));
          processor->ShutdownForExit();
          // Joined: the worker is gone and touches `log` no more.
          if (log.executed.load() > (i % 2 == 1 ? 2 : 1)) std::abort();
          processor->ShutdownForExit();  // a second exit hook finds nothing to end
        }
        std::exit(0);  // and the atexit hook once more, over all 300
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(PipelineExit, ARestartJoinsTheWorkerThatEndedOnItsOwn) {
  TestProcessor* processor = TestProcessor::Create(/*restartsAfterEnd=*/true);
  DeliveryLog log;
  for (int round = 0; round < 200; ++round) {
    processor->PushCommand(new TestCommand(&log, round, kFatalEngineStatus));
    RunLoopUntilIdle();  // the worker has ended
    processor->StartWorker();
  }
  processor->PushCommand(new TestCommand(&log, 99));
  RunLoopUntilIdle();
  EXPECT_EQ(log.executed.load(), 201);
  ASSERT_EQ(log.deliveries.size(), 201u);
  EXPECT_EQ(log.deliveries.back().id, 99);
  processor->ShutdownForExit();
}

std::atomic<bool> g_commandFinished{false};

void StepA() { std::fprintf(stderr, "step A %s\n", g_commandFinished ? "after the command" : "too early"); }
void StepB() { std::fprintf(stderr, "step B %s\n", g_commandFinished ? "after the command" : "too early"); }

TEST(PipelineExitDeathTest, AtExitTheWorkersStopFirstThenEachStepRunsOnceNewestFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TestProcessor* processor = TestProcessor::Create();
        static DeliveryLog log;
        processor->PushCommand(new TestCommand(&log, 1, 0, true, [] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          g_commandFinished = true;
        }));
        while (processor->GetWaitingCommandSize() != 0) std::this_thread::yield();  // it runs
        RegisterExitStep(StepA);
        RegisterExitStep(StepB);
        RegisterExitStep(StepA);  // once is enough
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^step B after the command\nstep A after the command\n$");
}

}  // namespace
