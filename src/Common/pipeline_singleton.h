// The pieces every pipeline (download, storage, auxiliary) is made of, so
// that each one names only what is its own:
//
//   PipelineCommand<N>       a command with id N whose OnExecute() stores
//                            DoExecute()'s result and fails on the engine's
//                            fatal status;
//   PipelineCallbacks<C>     the callback processor C as a process-wide
//                            singleton (GetInstance());
//   PipelineProcessor<P, C>  the command processor P as a process-wide
//                            singleton: the first GetInstance() binds C's
//                            handles to the loop, makes P, registers it for
//                            the exit road and starts its worker.
//
// The first GetInstance() of a processor must run on the loop thread (libuv
// handles are bound there); later calls may come from any thread.  The
// singletons are never destroyed.
#pragma once

#include "callback_process.h"
#include "command.h"
#include "command_process.h"

template <int N>
class PipelineCommand : public Command {
 public:
  int GetCommandID() const override { return N; }

  bool OnExecute() override {
    m_nResult = DoExecute();
    return m_nResult != kFatalEngineStatus;
  }
};

template <typename C>
class PipelineCallbacks : public CallbackProcessor {
 public:
  static C* GetInstance() {
    static C* instance = new C();
    return instance;
  }
};

// P declares `friend class PipelineProcessor<P, C>;` so that GetInstance()
// can make it while its constructor stays private.
template <typename P, typename C>
class PipelineProcessor : public CommandProcessor {
 public:
  static P* GetInstance() {
    static P* instance = [] {
      C::GetInstance()->InitAsync();
      P* processor = new P();
      RegisterPipelineForExit(processor);
      processor->StartWorker();
      return processor;
    }();
    return instance;
  }

 protected:
  explicit PipelineProcessor(const char* logSource) : CommandProcessor(logSource, C::GetInstance()) {}
};
