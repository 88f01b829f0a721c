// Test commands and a test pipeline pair for the command pipeline tests.
// Everything here runs on the test's thread (the loop thread) except
// DoExecute, which runs on the pipeline's worker.
#pragma once

#include <uv.h>

#include <atomic>
#include <functional>
#include <vector>

#include "Common/callback_process.h"
#include "Common/command_process.h"

// One delivered command, as OnCallback saw it.
struct Delivery {
  int id;
  int kind;
  int result;
};

// Records deliveries and counts executions; loop thread except `executed`.
struct DeliveryLog {
  std::vector<Delivery> deliveries;
  std::atomic<int> executed{0};
};

// A command that returns `result` from DoExecute after running `body`, and
// logs its delivery.  `allow` decides OnArrange.
class TestCommand : public Command {
 public:
  TestCommand(DeliveryLog* log, int id, int result = 0, bool allow = true,
              std::function<void()> body = nullptr)
      : m_log(log), m_id(id), m_result(result), m_allow(allow), m_body(std::move(body)) {}

  bool OnArrange(std::list<Command*>&, std::list<Command*>&) override { return m_allow; }
  bool OnExecute() override {
    m_nResult = DoExecute();
    return m_nResult != kFatalEngineStatus;
  }
  void OnCallback(int kind) override { m_log->deliveries.push_back({m_id, kind, m_nResult}); }
  int GetCommandID() const override { return 1; }
  int DoExecute() override {
    if (m_body) m_body();
    ++m_log->executed;
    return m_result;
  }

 private:
  DeliveryLog* m_log;
  int m_id;
  int m_result;
  bool m_allow;
  std::function<void()> m_body;
};

// A pipeline pair like the storage one, built fresh for each test.  Pairs are
// never destroyed (their handles stay bound to the default loop), like the
// process-wide ones.
class TestCallback : public CallbackProcessor {
 public:
  void InitAsync() override;
  int handlerRuns = 0;  // executed-handler runs that found work

 private:
  static void OnExecuted(uv_async_t* handle);
  static void OnRemoved(uv_async_t* handle);
};

class TestProcessor : public CommandProcessor {
 public:
  // A fresh pair with a running worker.  With `restartsAfterEnd` its worker
  // behaves like the download pipeline's: when it ends, it makes room for a
  // new one.
  static TestProcessor* Create(bool restartsAfterEnd = false);
  TestCallback* Pair() const { return static_cast<TestCallback*>(Callbacks()); }

 protected:
  FailurePolicy OnCommandFailed() override { return FailurePolicy::kEnd; }
  bool RestartsAfterEnd() const override { return m_restartsAfterEnd; }

 private:
  TestProcessor(TestCallback* callbacks, bool restartsAfterEnd);
  const bool m_restartsAfterEnd;
};

// Runs the default loop until nothing keeps it alive.
void RunLoopUntilIdle();
