// Command: the unit of queued work on a pipeline.
//
// A command is created with `new` on the loop thread by the operation that
// starts it.  It is then owned, in turn, by its processor's waiting queue, by
// the worker thread while it executes, by one of the callback processor's
// lists, and finally by the loop-thread handler that calls OnCallback() and
// deletes it.  Commands are never shared or copied.
#pragma once

#include <list>

#include "qv_veltro_sdk.h"

class Command {
 public:
  Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  virtual ~Command() = default;

  // Asked under the queue lock at push time whether this command may join
  // `waiting`.  Must not push or take any other lock.  `rejected` is offered
  // for the command's own use.
  virtual bool OnArrange(std::list<Command*>& waiting, std::list<Command*>& rejected) {
    (void)waiting;
    (void)rejected;
    return true;
  }

  // Runs on the worker thread: executes DoExecute(), stores its result and
  // returns false when the pipeline's worker must stop after this command.
  virtual bool OnExecute() = 0;

  // Runs on the loop thread exactly once: kind 0 after execution, kind 1 when
  // the command was refused or discarded without executing.
  virtual void OnCallback(int kind) { (void)kind; }

  virtual int GetCommandID() const = 0;

  // The operation itself, on the worker thread.  Returns the result code.
  virtual int DoExecute() = 0;

  int GetResult() const { return m_nResult; }

 protected:
  int m_nResult = 0;
};

// Kinds passed to OnCallback() and CommandProcessor::PostCallback().
enum CommandCallbackKind { kCommandExecuted = 0, kCommandRemoved = 1 };

// The engine's fatal status (QV_ERR_FATAL of the engine header): a download
// command returning it stops the download worker and triggers the crash
// notification.
constexpr int kFatalEngineStatus = QV_ERR_FATAL;
