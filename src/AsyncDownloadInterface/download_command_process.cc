#include "download_command_process.h"

#include <atomic>

#include "qv_veltro_sdk.h"

namespace {

std::atomic<bool> g_engineRunning{false};

// Exit step: the workers have stopped, so nothing else calls the engine.
void StopEngineAtExit() {
  if (g_engineRunning.exchange(false)) QVUnInit();
}

}  // namespace

void NoteEngineRunning(bool running) {
  g_engineRunning = running;
  // Registered anew at every start: the exit road then runs before whatever
  // the engine's libraries registered for exit while starting (their
  // cleanup must come after the engine has stopped).
  if (running) RegisterExitStep(StopEngineAtExit);
}

void DownloadCallback::InitAsync() {
  CallbackProcessor::InitAsync();
  BindHandle(&m_asyncCrash, &DownloadCallback::AsyncCrashCallback);
}

void DownloadCallback::SetCrashHandler(DownloadCrashHandler handler, void* userData) {
  m_crashHandler = handler;
  m_crashUserData = userData;
}

void DownloadCallback::AsyncCrashCallback(uv_async_t* handle) {
  auto* self = static_cast<DownloadCallback*>(handle->data);
  // The failing command is answered before the notification, whichever
  // handle the loop happened to look at first.
  self->DeliverExecuted();
  self->SetCrashPending(false);
  if (self->m_crashHandler != nullptr) self->m_crashHandler(0, self->m_crashUserData);
  self->UpdateLoopReference();
}

int AQVDL_StartProcessThread() {
  AQVDLCommandProcessor::GetInstance()->StartWorker();
  return 0;
}

int AQVDL_RegisterCallback(DownloadCrashHandler handler, void* userData) {
  DownloadCallback::GetInstance()->SetCrashHandler(handler, userData);
  return 0;
}
