// The download pipeline: AQVDLCommand, its processor and callback processor.
//
// Every engine call except the few immediate ones runs as an AQVDLCommand on
// the download worker.  A command returning the engine's fatal status ends
// the worker; the loop thread then runs the registered crash handler, and
// AQVDL_StartProcessThread() starts a new worker when the service restarts.
// GetInstance() of the processor must first be called on the loop thread.
#pragma once

#include "../Common/callback_process.h"
#include "../Common/command_process.h"
#include "../Common/diagnostics.h"
#include "qv_veltro_sdk.h"

// The source path the log format gives every line of the download commands
// (their execution trace, creation summaries and task lookups).
constexpr const char kDownloadCommandLogSource[] = "../src/AsyncDownloadInterface/download_command_process";

// Base of every download command; N is its command id.
template <int N>
class AQVDLCommand : public Command {
 public:
  int GetCommandID() const override { return N; }

  bool OnExecute() override {
    veltro::WriteDiagnostic(kDownloadCommandLogSource, 129, "OnExecute", "%d", N);
    m_nResult = DoExecute();
    veltro::WriteDiagnostic(kDownloadCommandLogSource, 131, "OnExecute", "~ %d", N);
    return m_nResult != QV_ERR_FATAL;
  }
};

using DownloadCrashHandler = int (*)(int, void*);

// Delivers download commands on the loop thread and runs the crash handler.
class DownloadCallback : public CallbackProcessor {
 public:
  static DownloadCallback* GetInstance();

  void InitAsync() override;
  void SetCrashHandler(DownloadCrashHandler handler, void* userData);

 private:
  DownloadCallback() = default;
  static void AsyncResultExecutedCallback(uv_async_t* handle);
  static void AsyncResultRemovedCallback(uv_async_t* handle);
  static void AsyncCrashCallback(uv_async_t* handle);

  // Written on the loop thread before the first command; read there too.
  DownloadCrashHandler m_crashHandler = nullptr;
  void* m_crashUserData = nullptr;
};

// Owns the download queue and worker.
class AQVDLCommandProcessor : public CommandProcessor {
 public:
  static AQVDLCommandProcessor* GetInstance();

 protected:
  FailurePolicy OnCommandFailed() override { return FailurePolicy::kEndAndNotifyCrash; }
  bool ClearsThreadHandleOnEnd() const override { return true; }

 private:
  AQVDLCommandProcessor();
};

// Makes sure the download processor exists and has a running worker.
int AQVDL_StartProcessThread();

// Installs the crash handler, replacing any earlier one.
int AQVDL_RegisterCallback(DownloadCrashHandler handler, void* userData);
