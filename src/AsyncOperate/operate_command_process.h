// The auxiliary pipeline: OperateCommand, its processor and callback
// processor, for torrent parsing and proxy verification.  GetInstance() of
// the processor must first be called on the loop thread.
#pragma once

#include "../Common/pipeline_singleton.h"

// Base of every auxiliary command; N is its command id.
template <int N>
class OperateCommand : public PipelineCommand<N> {};

// Delivers auxiliary commands on the loop thread.
class OperateCallbackProcessor : public PipelineCallbacks<OperateCallbackProcessor> {};

// Owns the auxiliary queue and worker.  It has no failure handler: a failed
// command ends the worker.
class OperateCommandProcessor : public PipelineProcessor<OperateCommandProcessor, OperateCallbackProcessor> {
 protected:
  FailurePolicy OnCommandFailed() override { return FailurePolicy::kEnd; }

 private:
  friend class PipelineProcessor<OperateCommandProcessor, OperateCallbackProcessor>;
  OperateCommandProcessor() : PipelineProcessor("../src/AsyncOperate/./../Common/command_process") {}
};
