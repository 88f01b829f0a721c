// The storage pipeline: StorageCommand, its processor and callback processor.
//
// All database work runs as StorageCommands on the storage worker, one at a
// time in queue order.  GetInstance() of the processor must first be called
// on the loop thread.
#pragma once

#include <atomic>

#include "../Common/pipeline_singleton.h"

// Base of every storage command; N is its command id.
template <int N>
class StorageCommand : public PipelineCommand<N> {};

// Handler run on the storage worker when a command fails; non-zero keeps the
// worker running.  Called with (0, nullptr).
using StorageFailureHandler = int (*)(int, void*);

// Delivers storage commands on the loop thread.
class StorageCallback : public PipelineCallbacks<StorageCallback> {};

// Owns the storage queue and worker.
class StorageCommandProcessor : public PipelineProcessor<StorageCommandProcessor, StorageCallback> {
 public:
  // Any thread; the worker reads it when a command fails.
  void SetFailureHandler(StorageFailureHandler handler) { m_failureHandler = handler; }

 protected:
  FailurePolicy OnCommandFailed() override;

 private:
  friend class PipelineProcessor<StorageCommandProcessor, StorageCallback>;
  StorageCommandProcessor() : PipelineProcessor("../src/Storage/../Common/command_process") {}
  std::atomic<StorageFailureHandler> m_failureHandler{nullptr};
};
