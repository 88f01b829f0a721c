// CommandProcessor: a pipeline's waiting queue and its one worker thread.
//
// Commands are pushed on the loop thread and executed by the worker strictly
// one after another in queue order; each finished or refused command goes to
// the pipeline's CallbackProcessor, which delivers it on the loop thread.
// Every pushed command gets exactly one OnCallback.
//
// The queue lock guards the queue, both flags and the thread handle.  Where
// the queue lock and the callback processor's list lock nest, the queue lock
// is taken first.  No lock is held while a command executes.
//
// Processors are process-wide singletons that are never destroyed: at exit
// ShutdownAllPipelines() stops waking the loop, discards what still waits and
// joins each worker, so no worker outlives the state it uses.
#pragma once

#include <uv.h>

#include <atomic>
#include <cstddef>
#include <list>

#include "callback_process.h"
#include "command.h"

class CommandProcessor {
 public:
  CommandProcessor(const CommandProcessor&) = delete;
  CommandProcessor& operator=(const CommandProcessor&) = delete;
  virtual ~CommandProcessor();

  // Submits a command; loop thread.  With `honourStopPushing` false the
  // command joins the queue even after StopPushCommand().
  void PushCommand(Command* command, bool honourStopPushing = true);

  // Refuses every later push that honours the flag.  Waiting commands still
  // execute.
  void StopPushCommand();

  // Moves every waiting command, in order, to the removed side.
  void ClearWaitingCommands();

  size_t GetWaitingCommandSize();

  // Hands a command to the callback processor: kind 0 executed, kind 1
  // removed, other kinds ignored.  Any thread.
  virtual void PostCallback(Command* command, int kind);

  CallbackProcessor* Callbacks() const { return m_callbacks; }

  // Starts the worker if none is known to run.  Loop thread.
  void StartWorker();

  // Process exit: see the class comment.  Idempotent.
  void ShutdownForExit();

 protected:
  // `logSource` is the source path of this pipeline's "Stop pushing
  // command!" line.  The callback processor must already be bound.
  CommandProcessor(const char* logSource, CallbackProcessor* callbacks);

  // What the worker does after a command's OnExecute() returned false.
  enum class FailurePolicy { kContinue, kEnd, kEndAndNotifyCrash };
  virtual FailurePolicy OnCommandFailed() = 0;

  // True for the download pipeline, whose ended worker clears its handle so
  // that a new one can be started.
  virtual bool ClearsThreadHandleOnEnd() const { return false; }

 private:
  static void ThreadEntry(void* self);
  void ThreadProc();
  void EndWorker();

  // Waits up to kSpinMicroseconds, without sleeping, for a push.  Worker.
  bool SpinForPush();
  static constexpr int kSpinMicroseconds = 50;

  const char* const m_logSource;
  CallbackProcessor* const m_callbacks;

  bool m_bQuit = false;         // guarded by m_queueLock
  bool m_bStopPushing = false;  // guarded by m_queueLock
  bool m_bWorkerIdle = false;   // guarded by m_queueLock; worker waits on m_wakeUp
  std::atomic<unsigned> m_pushCount{0};  // bumped by every push; read while spinning
  uv_rwlock_t m_queueLock;
  uv_sem_t m_wakeUp;
  std::list<Command*> m_waiting;  // guarded by m_queueLock
  uv_thread_t m_thread{};         // guarded by m_queueLock; 0 = none known
  bool m_threadStarted = false;   // guarded by m_queueLock
};

// Registers a processor for ShutdownAllPipelines(); called once per processor
// at creation.  The first call also registers the exit hook.
void RegisterPipelineForExit(CommandProcessor* processor);

// Stops every registered pipeline, newest first.  Safe to call more than once
// and from an exit hook.
void ShutdownAllPipelines();
