// The generic pipeline: order, exactly-once delivery, refusal paths and
// coalesced wake-ups, on a real libuv loop with a real worker thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pipeline_test_support.h"

namespace {

// Keeps the ids of one delivery kind in the order they were delivered.
std::vector<int> DeliveredIds(const DeliveryLog& log, int kind) {
  std::vector<int> ids;
  for (const Delivery& d : log.deliveries) {
    if (d.kind == kind) ids.push_back(d.id);
  }
  return ids;
}

// Blocks the worker inside a command until Open() is called.
class Gate {
 public:
  // The semaphore starts at zero, so Wait blocks until Open posts once.
  Gate() { uv_sem_init(&m_sem, 0); }
  ~Gate() { uv_sem_destroy(&m_sem); }
  void Wait() { uv_sem_wait(&m_sem); }
  void Open() { uv_sem_post(&m_sem); }

 private:
  uv_sem_t m_sem;
};

// Polls every millisecond with no time limit.
void WaitFor(const std::atomic<int>& counter, int value) {
  while (counter.load() < value) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(CommandProcessor, DeliversEveryCommandOnceInPushOrder) {
  TestProcessor* processor = TestProcessor::Create();
  DeliveryLog log;
  const int kCount = 100000;
  // The result i % 7 lets each delivery be matched to its own command.
  for (int i = 0; i < kCount; ++i) processor->PushCommand(new TestCommand(&log, i, i % 7));
  RunLoopUntilIdle();  // returns only once nothing is in flight

  // ASSERT stops at the first mismatch instead of reporting up to 100000 failures.
  ASSERT_EQ(log.deliveries.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(log.executed.load(), kCount);
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(log.deliveries[i].id, i);
    ASSERT_EQ(log.deliveries[i].kind, kCommandExecuted);
    ASSERT_EQ(log.deliveries[i].result, i % 7);
  }
}

TEST(CommandProcessor, RefusedByOnArrangeIsDeliveredAsRemovedWithoutExecuting) {
  TestProcessor* processor = TestProcessor::Create();
  DeliveryLog log;
  processor->PushCommand(new TestCommand(&log, 1));
  // Command 2 refuses in OnArrange. It must come back as removed, and its action must not count as
  // executed.
  processor->PushCommand(new TestCommand(&log, 2, 0, /*allow=*/false));
  processor->PushCommand(new TestCommand(&log, 3));
  RunLoopUntilIdle();

  EXPECT_EQ(DeliveredIds(log, kCommandExecuted), (std::vector<int>{1, 3}));
  EXPECT_EQ(DeliveredIds(log, kCommandRemoved), (std::vector<int>{2}));
  EXPECT_EQ(log.executed.load(), 2);
}

TEST(CommandProcessor, StopPushingRefusesLaterPushesButRunsWaitingOnes) {
  TestProcessor* processor = TestProcessor::Create();
  DeliveryLog log;
  Gate gate;
  // Command 1 holds the worker at the gate, so command 2 is still waiting when pushing stops.
  processor->PushCommand(new TestCommand(&log, 1, 0, true, [&] { gate.Wait(); }));
  processor->PushCommand(new TestCommand(&log, 2));
  processor->StopPushCommand();
  processor->PushCommand(new TestCommand(&log, 3));                 // refused
  // Passing false bypasses the stop, so command 4 is queued and run after 2.
  processor->PushCommand(new TestCommand(&log, 4), /*honour=*/false);  // still queued
  gate.Open();
  RunLoopUntilIdle();

  EXPECT_EQ(DeliveredIds(log, kCommandExecuted), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(DeliveredIds(log, kCommandRemoved), (std::vector<int>{3}));
  // Four deliveries for four commands: each is delivered exactly once, whether executed or
  // refused.
  EXPECT_EQ(log.deliveries.size(), 4u);
}

TEST(CommandProcessor, ClearWaitingCommandsRemovesWhatHasNotStarted) {
  TestProcessor* processor = TestProcessor::Create();
  DeliveryLog log;
  Gate gate;
  processor->PushCommand(new TestCommand(&log, 1, 0, true, [&] { gate.Wait(); }));
  while (processor->GetWaitingCommandSize() != 0) std::this_thread::yield();  // 1 is running
  // Command 1 is blocked in the worker, so all four new commands stay in the waiting queue.
  for (int id = 2; id <= 5; ++id) processor->PushCommand(new TestCommand(&log, id));
  EXPECT_EQ(processor->GetWaitingCommandSize(), 4u);
  // Cleared commands are delivered as removed and never executed, as the checks below show.
  processor->ClearWaitingCommands();
  EXPECT_EQ(processor->GetWaitingCommandSize(), 0u);
  gate.Open();
  RunLoopUntilIdle();

  EXPECT_EQ(DeliveredIds(log, kCommandExecuted), (std::vector<int>{1}));
  EXPECT_EQ(DeliveredIds(log, kCommandRemoved), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(log.executed.load(), 1);
}

TEST(CommandProcessor, OneHandlerRunDeliversEverythingFinishedSinceTheLast) {
  TestProcessor* processor = TestProcessor::Create();
  DeliveryLog log;
  const int kCount = 500;
  for (int i = 0; i < kCount; ++i) processor->PushCommand(new TestCommand(&log, i));
  // Waits until the worker has executed all 500 commands before the loop runs at all.
  WaitFor(log.executed, kCount);  // all finished before the loop looks
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  // A single non-blocking loop pass must deliver all 500 in one handler run, as handlerRuns shows.
  uv_run(uv_default_loop(), UV_RUN_NOWAIT);
  EXPECT_EQ(log.deliveries.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(processor->Pair()->handlerRuns, 1);
}

TEST(CommandProcessor, PushWhileWorkerExecutesDoesNotWaitForIt) {
  TestProcessor* processor = TestProcessor::Create();
  DeliveryLog log;
  Gate gate;
  processor->PushCommand(new TestCommand(&log, 1, 0, true, [&] { gate.Wait(); }));
  while (processor->GetWaitingCommandSize() != 0) std::this_thread::yield();
  // Command 1 is still held at the gate, so this push must return within 100 ms without waiting
  // for it.
  auto start = std::chrono::steady_clock::now();
  processor->PushCommand(new TestCommand(&log, 2));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  gate.Open();
  RunLoopUntilIdle();
  EXPECT_EQ(DeliveredIds(log, kCommandExecuted), (std::vector<int>{1, 2}));
}

TEST(CommandProcessor, AFailedCommandEndsAWorkerWithoutFailureHandler) {
  TestProcessor* processor = TestProcessor::Create();
  DeliveryLog log;
  // After this fatal status only command 1 is executed. RunLoopUntilIdle must still return even
  // though command 2 is never run.
  processor->PushCommand(new TestCommand(&log, 1, kFatalEngineStatus));
  processor->PushCommand(new TestCommand(&log, 2));
  RunLoopUntilIdle();  // must not hang on the command nobody will run

  EXPECT_EQ(DeliveredIds(log, kCommandExecuted), (std::vector<int>{1}));
  EXPECT_EQ(log.deliveries[0].result, kFatalEngineStatus);
  EXPECT_EQ(log.executed.load(), 1);
}

}  // namespace
