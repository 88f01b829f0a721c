// The download pipeline: AQVDLCommand, its processor and callback processor.
//
// Every engine call except the few immediate ones runs as an AQVDLCommand on
// the download worker.  A command returning the engine's fatal status ends
// the worker; the loop thread then runs the registered crash handler, and
// AQVDL_StartProcessThread() starts a new worker when the service restarts.
// GetInstance() of the processor must first be called on the loop thread.
//
// While the engine runs (from a successful start command to a stop command)
// the pipeline keeps an exit step registered (pipeline_exit.h): at process
// exit, once the worker has stopped, the engine is stopped with QVUnInit so
// that it saves torrent resume data and no engine thread outlives the exit.
#pragma once

#include "../Common/diagnostics.h"
#include "../Common/pipeline_singleton.h"
#include "qv_veltro_sdk.h"

// The source path the log format gives every line of the download commands
// (their execution trace, creation summaries and task lookups).
constexpr const char kDownloadCommandLogSource[] = "../src/AsyncDownloadInterface/download_command_process";

// Ids of the service start and stop commands (Command_AQVDL_Init and
// Command_AQVDL_Uninit, download_service_commands.h).
constexpr int kEngineStartCommandId = 2;
constexpr int kEngineStopCommandId = 3;

// Records that the engine runs (a start that succeeded) or not (a stop).
// Download worker.
void NoteEngineRunning(bool running);

// Base of every download command; N is its command id.
template <int N>
class AQVDLCommand : public PipelineCommand<N> {
 public:
  bool OnExecute() override {
    veltro::WriteDiagnostic(kDownloadCommandLogSource, 129, "OnExecute", "%d", N);
    this->m_nResult = this->DoExecute();
    veltro::WriteDiagnostic(kDownloadCommandLogSource, 131, "OnExecute", "~ %d", N);
    if (N == kEngineStartCommandId || N == kEngineStopCommandId) {
      NoteEngineRunning(N == kEngineStartCommandId && this->m_nResult == 0);
    }
    return this->m_nResult != QV_ERR_FATAL;
  }
};

using DownloadCrashHandler = int (*)(int, void*);

// Delivers download commands on the loop thread and runs the crash handler.
class DownloadCallback : public PipelineCallbacks<DownloadCallback> {
 public:
  // Binds the executed and removed handles (AsyncResultExecutedCallback and
  // AsyncResultRemovedCallback are CallbackProcessor's handlers) and the
  // crash handle.
  void InitAsync() override;
  void SetCrashHandler(DownloadCrashHandler handler, void* userData);

 private:
  static void AsyncCrashCallback(uv_async_t* handle);

  // Written on the loop thread before the first command; read there too.
  DownloadCrashHandler m_crashHandler = nullptr;
  void* m_crashUserData = nullptr;
};

// Owns the download queue and worker.
class AQVDLCommandProcessor : public PipelineProcessor<AQVDLCommandProcessor, DownloadCallback> {
 protected:
  FailurePolicy OnCommandFailed() override { return FailurePolicy::kEndAndNotifyCrash; }
  bool RestartsAfterEnd() const override { return true; }

 private:
  friend class PipelineProcessor<AQVDLCommandProcessor, DownloadCallback>;
  AQVDLCommandProcessor() : PipelineProcessor("../src/AsyncDownloadInterface/../Common/command_process") {}
};

// Makes sure the download processor exists and has a running worker.
int AQVDL_StartProcessThread();

// Installs the crash handler, replacing any earlier one.
int AQVDL_RegisterCallback(DownloadCrashHandler handler, void* userData);
