// CommandProcessor: a pipeline's waiting queue and its one worker thread.
//
// Commands are pushed on the loop thread and executed by the worker strictly
// one after another in queue order; each finished or refused command goes to
// the pipeline's CallbackProcessor, which delivers it on the loop thread.
// Every pushed command gets exactly one OnCallback.
//
// The queue lock guards the queue, both flags and the thread handles.  Where
// the queue lock and the callback processor's list lock nest, the queue lock
// is taken first.  No lock is held while a command executes.
//
// A worker thread is never detached: whoever ends it joins it, exactly once.
// A worker that stops on its own (a failed command) leaves its handle for
// the next StartWorker() or for ShutdownForExit() to join; at exit,
// ShutdownForExit() joins whatever worker is known.
//
// Processors are process-wide singletons that are never destroyed: at exit
// ShutdownAllPipelines() (pipeline_exit.h) stops waking the loop, discards
// what still waits and joins each worker, so no worker outlives the state
// it uses.
#pragma once

#include <uv.h>

#include <atomic>
#include <cstddef>
#include <list>

#include "callback_process.h"
#include "command.h"
#include "pipeline_exit.h"
#include "uv_locks.h"

class CommandProcessor {
 public:
  CommandProcessor(const CommandProcessor&) = delete;
  CommandProcessor& operator=(const CommandProcessor&) = delete;
  virtual ~CommandProcessor();

  // Submits a command; loop thread.  With `honourStopPushing` false the
  // command joins the queue even after StopPushCommand().
  void PushCommand(Command* command, bool honourStopPushing = true) EXCLUDES(m_queueLock);

  // Refuses every later push that honours the flag.  Waiting commands still
  // execute.
  void StopPushCommand() EXCLUDES(m_queueLock);

  // Moves every waiting command, in order, to the removed side.
  void ClearWaitingCommands() EXCLUDES(m_queueLock);

  size_t GetWaitingCommandSize() EXCLUDES(m_queueLock);

  // Hands a command to the callback processor: kind 0 executed, kind 1
  // removed, other kinds ignored.  Any thread.
  virtual void PostCallback(Command* command, int kind);

  CallbackProcessor* Callbacks() const { return m_callbacks; }

  // Starts the worker if none is known to run, after joining one that has
  // ended.  Loop thread.
  void StartWorker() EXCLUDES(m_queueLock);

  // Process exit: see the class comment.  Idempotent.
  void ShutdownForExit() EXCLUDES(m_queueLock);

 protected:
  // `logSource` is the source path of this pipeline's "Stop pushing
  // command!" line.  The callback processor must already be bound.
  CommandProcessor(const char* logSource, CallbackProcessor* callbacks);

  // What the worker does after a command's OnExecute() returned false.
  enum class FailurePolicy { kContinue, kEnd, kEndAndNotifyCrash };
  virtual FailurePolicy OnCommandFailed() = 0;

  // True for the download pipeline, whose ended worker gives up its place so
  // that StartWorker() can start a new one.
  virtual bool RestartsAfterEnd() const { return false; }

 private:
  static void ThreadEntry(void* self);
  void ThreadProc() EXCLUDES(m_queueLock);
  // The worker's last locked step: for a pipeline that restarts, hands the
  // running worker's handle over to be joined (see the class comment).
  void GiveUpPlace() EXCLUDES(m_queueLock);

  // Waits up to kSpinMicroseconds, without sleeping, for a push.  Worker.
  bool SpinForPush();
  static constexpr int kSpinMicroseconds = 50;

  const char* const m_logSource;
  CallbackProcessor* const m_callbacks;

  veltro::UvRwLock m_queueLock;
  bool m_bQuit GUARDED_BY(m_queueLock) = false;
  bool m_bStopPushing GUARDED_BY(m_queueLock) = false;
  bool m_bWorkerIdle GUARDED_BY(m_queueLock) = false;  // the worker waits on m_wakeUp
  std::list<Command*> m_waiting GUARDED_BY(m_queueLock);
  // The running worker, if any; and a worker that has ended but is not yet
  // joined.  Each handle is joined by exactly one caller.
  uv_thread_t m_thread GUARDED_BY(m_queueLock){};
  bool m_threadRunning GUARDED_BY(m_queueLock) = false;
  uv_thread_t m_endedThread GUARDED_BY(m_queueLock){};
  bool m_hasEndedThread GUARDED_BY(m_queueLock) = false;

  std::atomic<unsigned> m_pushCount{0};  // bumped by every push; read while spinning
  uv_sem_t m_wakeUp;
};
