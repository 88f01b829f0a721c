// The storage pipeline: StorageCommand, its processor and callback processor.
//
// All database work runs as StorageCommands on the storage worker, one at a
// time in queue order.  GetInstance() of the processor must first be called
// on the loop thread.
#pragma once

#include "../Common/callback_process.h"
#include "../Common/command_process.h"

// Base of every storage command; N is its command id.
template <int N>
class StorageCommand : public Command {
 public:
  int GetCommandID() const override { return N; }

  bool OnExecute() override {
    m_nResult = DoExecute();
    return m_nResult != kFatalEngineStatus;
  }
};

// Handler run on the storage worker when a command fails; non-zero keeps the
// worker running.  Called with (0, nullptr).
using StorageFailureHandler = int (*)(int, void*);

// Delivers storage commands on the loop thread.
class StorageCallback : public CallbackProcessor {
 public:
  static StorageCallback* GetInstance();
  void InitAsync() override;

 private:
  StorageCallback() = default;
  static void AsyncSqliteExecutedCallback(uv_async_t* handle);
  static void AsyncSqliteRemovedCallback(uv_async_t* handle);
};

// Owns the storage queue and worker.
class StorageCommandProcessor : public CommandProcessor {
 public:
  static StorageCommandProcessor* GetInstance();

  // Installed before the first command; read on the worker.
  void SetFailureHandler(StorageFailureHandler handler) { m_failureHandler = handler; }

 protected:
  FailurePolicy OnCommandFailed() override;

 private:
  StorageCommandProcessor();
  StorageFailureHandler m_failureHandler = nullptr;
};
