/*
 * Builds a fresh callback and processor pair for the pipeline tests. Create allocates a
 * TestCallback, keeps it in a list that lives for the whole run, and binds its two async handles.
 * It then builds the processor around the callback, registers it for shutdown at exit, and starts
 * its worker. Each handler finds its TestCallback through handle->data and delivers the pending
 * work.
 */
#include "pipeline_test_support.h"

#include <memory>

namespace {

// Keeps every pair reachable for the whole run, as the process-wide ones are.
std::vector<std::unique_ptr<TestCallback>>& Pairs() {
  // The list is leaked on purpose, so no static destructor frees the pairs while exit steps may
  // still reach them.
  static auto* pairs = new std::vector<std::unique_ptr<TestCallback>>();
  return *pairs;
}

}  // namespace

void TestCallback::InitAsync() {
  BindHandle(&m_asyncExecuted, &TestCallback::OnExecuted);
  BindHandle(&m_asyncRemoved, &TestCallback::OnRemoved);
}

void TestCallback::OnExecuted(uv_async_t* handle) {
  auto* self = static_cast<TestCallback*>(handle->data);
  ++self->handlerRuns;
  self->DeliverExecuted();
}

void TestCallback::OnRemoved(uv_async_t* handle) {
  static_cast<TestCallback*>(handle->data)->DeliverRemoved();
}

TestProcessor::TestProcessor(TestCallback* callbacks, bool restartsAfterEnd)
    : CommandProcessor("../src/Storage/../Common/command_process", callbacks),
      m_restartsAfterEnd(restartsAfterEnd) {}

TestProcessor* TestProcessor::Create(bool restartsAfterEnd) {
  auto* callbacks = new TestCallback();
  Pairs().emplace_back(callbacks);
  // Binding the handles before the processor exists means they are ready before any worker can
  // signal them.
  callbacks->InitAsync();
  auto* processor = new TestProcessor(callbacks, restartsAfterEnd);
  RegisterPipelineForExit(processor);  // reachable, and stopped at exit
  processor->StartWorker();
  return processor;
}

void RunLoopUntilIdle() { uv_run(uv_default_loop(), UV_RUN_DEFAULT); }
