// CallbackProcessor: carries finished commands from a worker thread back to
// the host's loop thread.
//
// Workers append commands to the executed or removed list under the list lock
// and wake the loop with uv_async_send.  Because sends coalesce, every handler
// run swaps out the whole list and delivers each entry (OnCallback, then
// delete), in order.  Everything except Post() runs on the loop thread.
//
// The async handles keep the loop alive only while commands of this pipeline
// are in flight and a worker runs to finish them; otherwise they are unref'd
// so that a script whose commands have all answered ends on its own.
#pragma once

#include <uv.h>

#include <atomic>
#include <list>

#include "command.h"
#include "uv_locks.h"

class CallbackProcessor {
 public:
  CallbackProcessor() = default;
  CallbackProcessor(const CallbackProcessor&) = delete;
  CallbackProcessor& operator=(const CallbackProcessor&) = delete;
  virtual ~CallbackProcessor() = default;

  // Binds the handles this pipeline uses to the default loop: the executed
  // and removed handles with the handlers below; the download pipeline binds
  // its crash handle too.  Loop thread.
  virtual void InitAsync();

  // Hands a command to the executed (kind 0) or removed (kind 1) list and
  // wakes the loop; other kinds are ignored.  Any thread.
  void Post(Command* command, int kind) EXCLUDES(m_listLock);

  // In-flight accounting, loop thread only: a pushed command enters, a
  // delivered one leaves.
  void CommandEntered();
  void CommandLeft();

  // Worker accounting.  WorkerStarted() runs on the loop thread when a
  // worker is started; WorkerEnded() on the worker itself, after it posted
  // its last command.  The loop counts the worker as gone only once it has
  // delivered everything posted before that notice.
  void WorkerStarted();
  void WorkerEnded();

  // Marks a crash notification as pending (worker, before it posts the
  // failing command) so the loop stays up until the notification has run.
  void SetCrashPending(bool pending) { m_crashPending = pending; }

  // Refs the handles while there is something to wait for (commands in
  // flight with a live worker to finish them, removals not yet delivered, or
  // a pending crash notification) and unrefs them otherwise.  Loop thread.
  void UpdateLoopReference();

  // Wakes the loop for the crash notification.  Any thread.
  void SignalCrash() { Wake(&m_asyncCrash); }

  // After this, Post() still queues but never wakes the loop: used at
  // process exit, when the loop may no longer run.  Any thread.
  void StopWaking() EXCLUDES(m_wakeLock);

 protected:
  // Binds one handle; the handle starts unref'd.  Loop thread.
  void BindHandle(uv_async_t* handle, uv_async_cb handler);

  // The bodies of the executed and removed handlers.
  void DeliverExecuted();
  void DeliverRemoved();

  // Wakes the loop for `handle` unless StopWaking() was called.
  void Wake(uv_async_t* handle) EXCLUDES(m_wakeLock);

  // The handlers of the executed and removed handles of every pipeline (the
  // download pipeline's AsyncResultExecutedCallback and
  // AsyncResultRemovedCallback, the storage pipeline's AsyncSqlite...,
  // the auxiliary pipeline's AsyncOperate...).
  static void ExecutedHandler(uv_async_t* handle);
  static void RemovedHandler(uv_async_t* handle);

  uv_async_t m_asyncExecuted{};
  uv_async_t m_asyncRemoved{};
  uv_async_t m_asyncCrash{};

 private:
  // Swaps out the executed (kind 0) or removed list and delivers it.
  void Deliver(int kind) EXCLUDES(m_listLock);

  veltro::UvRwLock m_listLock;
  std::list<Command*> m_executedList GUARDED_BY(m_listLock);
  std::list<Command*> m_removedList GUARDED_BY(m_listLock);
  veltro::UvMutex m_wakeLock;
  bool m_wakingStopped GUARDED_BY(m_wakeLock) = false;

  // Loop thread only.
  bool m_handlesBound = false;
  bool m_referenced = false;
  long m_inFlight = 0;
  long m_liveWorkers = 0;

  std::atomic<int> m_workerEndNotices{0};
  std::atomic<long> m_pendingRemovals{0};
  std::atomic<bool> m_crashPending{false};
};
