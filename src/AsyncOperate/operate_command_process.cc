/*
 * Creates the auxiliary pipeline's singletons: the callback processor binds its loop wakeups
 * first, then the command processor is built, registered for exit and started.
 */
#include "operate_command_process.h"

OperateCallbackProcessor* OperateCallbackProcessor::GetInstance() {
  static OperateCallbackProcessor* instance = new OperateCallbackProcessor();
  return instance;
}

void OperateCallbackProcessor::InitAsync() {
  // The static callbacks below cast each handle's data back to this processor, so delivery relies
  // on this binding.
  BindHandle(&m_asyncExecuted, &OperateCallbackProcessor::AsyncOperateExecutedCallback);
  BindHandle(&m_asyncRemoved, &OperateCallbackProcessor::AsyncOperateRemovedCallback);
}

void OperateCallbackProcessor::AsyncOperateExecutedCallback(uv_async_t* handle) {
  static_cast<OperateCallbackProcessor*>(handle->data)->DeliverExecuted();
}

void OperateCallbackProcessor::AsyncOperateRemovedCallback(uv_async_t* handle) {
  static_cast<OperateCallbackProcessor*>(handle->data)->DeliverRemoved();
}

OperateCommandProcessor::OperateCommandProcessor()
    : CommandProcessor("../src/AsyncOperate/./../Common/command_process",
                       OperateCallbackProcessor::GetInstance()) {}

OperateCommandProcessor* OperateCommandProcessor::GetInstance() {
  // Runs once, on the first call; InitAsync comes first so the wakeup handles exist before the
  // started worker can post a result.
  static OperateCommandProcessor* instance = [] {
    OperateCallbackProcessor::GetInstance()->InitAsync();
    auto* processor = new OperateCommandProcessor();
    RegisterPipelineForExit(processor);
    processor->StartWorker();
    return processor;
  }();
  return instance;
}
