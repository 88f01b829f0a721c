#include "download_command_process.h"

DownloadCallback* DownloadCallback::GetInstance() {
  static DownloadCallback* instance = new DownloadCallback();
  return instance;
}

void DownloadCallback::InitAsync() {
  BindHandle(&m_asyncExecuted, &DownloadCallback::AsyncResultExecutedCallback);
  BindHandle(&m_asyncRemoved, &DownloadCallback::AsyncResultRemovedCallback);
  BindHandle(&m_asyncCrash, &DownloadCallback::AsyncCrashCallback);
}

void DownloadCallback::SetCrashHandler(DownloadCrashHandler handler, void* userData) {
  m_crashHandler = handler;
  m_crashUserData = userData;
}

void DownloadCallback::AsyncResultExecutedCallback(uv_async_t* handle) {
  static_cast<DownloadCallback*>(handle->data)->DeliverExecuted();
}

void DownloadCallback::AsyncResultRemovedCallback(uv_async_t* handle) {
  static_cast<DownloadCallback*>(handle->data)->DeliverRemoved();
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

AQVDLCommandProcessor::AQVDLCommandProcessor()
    : CommandProcessor("../src/AsyncDownloadInterface/../Common/command_process",
                       DownloadCallback::GetInstance()) {}

AQVDLCommandProcessor* AQVDLCommandProcessor::GetInstance() {
  static AQVDLCommandProcessor* instance = [] {
    DownloadCallback::GetInstance()->InitAsync();
    auto* processor = new AQVDLCommandProcessor();
    RegisterPipelineForExit(processor);
    processor->StartWorker();
    return processor;
  }();
  return instance;
}

int AQVDL_StartProcessThread() {
  AQVDLCommandProcessor::GetInstance()->StartWorker();
  return 0;
}

int AQVDL_RegisterCallback(DownloadCrashHandler handler, void* userData) {
  DownloadCallback::GetInstance()->SetCrashHandler(handler, userData);
  return 0;
}
