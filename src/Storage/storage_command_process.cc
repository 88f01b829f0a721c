#include "storage_command_process.h"

StorageCallback* StorageCallback::GetInstance() {
  static StorageCallback* instance = new StorageCallback();
  return instance;
}

void StorageCallback::InitAsync() {
  BindHandle(&m_asyncExecuted, &StorageCallback::AsyncSqliteExecutedCallback);
  BindHandle(&m_asyncRemoved, &StorageCallback::AsyncSqliteRemovedCallback);
}

void StorageCallback::AsyncSqliteExecutedCallback(uv_async_t* handle) {
  static_cast<StorageCallback*>(handle->data)->DeliverExecuted();
}

void StorageCallback::AsyncSqliteRemovedCallback(uv_async_t* handle) {
  static_cast<StorageCallback*>(handle->data)->DeliverRemoved();
}

StorageCommandProcessor::StorageCommandProcessor()
    : CommandProcessor("../src/Storage/../Common/command_process", StorageCallback::GetInstance()) {}

StorageCommandProcessor* StorageCommandProcessor::GetInstance() {
  static StorageCommandProcessor* instance = [] {
    StorageCallback::GetInstance()->InitAsync();
    auto* processor = new StorageCommandProcessor();
    RegisterPipelineForExit(processor);
    processor->StartWorker();
    return processor;
  }();
  return instance;
}

CommandProcessor::FailurePolicy StorageCommandProcessor::OnCommandFailed() {
  if (m_failureHandler != nullptr && m_failureHandler(0, nullptr) != 0) return FailurePolicy::kContinue;
  return FailurePolicy::kEnd;
}
