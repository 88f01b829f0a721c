// The auxiliary pipeline: OperateCommand, its processor and callback
// processor, for torrent parsing and proxy verification.  GetInstance() of
// the processor must first be called on the loop thread.
#pragma once

#include "../Common/callback_process.h"
#include "../Common/command_process.h"

// Base of every auxiliary command; N is its command id.
template <int N>
class OperateCommand : public Command {
 public:
  int GetCommandID() const override { return N; }

  bool OnExecute() override {
    m_nResult = DoExecute();
    return m_nResult != kFatalEngineStatus;
  }
};

// Delivers auxiliary commands on the loop thread.
class OperateCallbackProcessor : public CallbackProcessor {
 public:
  static OperateCallbackProcessor* GetInstance();
  void InitAsync() override;

 private:
  OperateCallbackProcessor() = default;
  static void AsyncOperateExecutedCallback(uv_async_t* handle);
  static void AsyncOperateRemovedCallback(uv_async_t* handle);
};

// Owns the auxiliary queue and worker.  It has no failure handler: a failed
// command ends the worker.
class OperateCommandProcessor : public CommandProcessor {
 public:
  static OperateCommandProcessor* GetInstance();

 protected:
  FailurePolicy OnCommandFailed() override { return FailurePolicy::kEnd; }

 private:
  OperateCommandProcessor();
};
