#include "callback_process.h"

void CallbackProcessor::InitAsync() {
  BindHandle(&m_asyncExecuted, &CallbackProcessor::ExecutedHandler);
  BindHandle(&m_asyncRemoved, &CallbackProcessor::RemovedHandler);
}

void CallbackProcessor::ExecutedHandler(uv_async_t* handle) {
  static_cast<CallbackProcessor*>(handle->data)->DeliverExecuted();
}

void CallbackProcessor::RemovedHandler(uv_async_t* handle) {
  static_cast<CallbackProcessor*>(handle->data)->DeliverRemoved();
}

void CallbackProcessor::BindHandle(uv_async_t* handle, uv_async_cb handler) {
  uv_async_init(uv_default_loop(), handle, handler);
  handle->data = this;
  uv_unref(reinterpret_cast<uv_handle_t*>(handle));
  m_handlesBound = true;
}

void CallbackProcessor::Post(Command* command, int kind) {
  if (kind != kCommandExecuted && kind != kCommandRemoved) return;
  if (kind == kCommandRemoved) ++m_pendingRemovals;
  {
    veltro::UvWriteLock lock(m_listLock);
    (kind == kCommandExecuted ? m_executedList : m_removedList).push_back(command);
  }
  // The send comes after the list lock is released: the loop thread it wakes
  // takes that lock at once and would otherwise have to wait for it.
  Wake(kind == kCommandExecuted ? &m_asyncExecuted : &m_asyncRemoved);
}

void CallbackProcessor::Wake(uv_async_t* handle) {
  // Once StopWaking() returns, no send starts: the loop may be gone.  Only
  // StopWaking() competes for this lock, so it costs nothing otherwise.
  veltro::UvMutexLock lock(m_wakeLock);
  if (!m_wakingStopped) uv_async_send(handle);
}

void CallbackProcessor::StopWaking() {
  veltro::UvMutexLock lock(m_wakeLock);
  m_wakingStopped = true;
}

void CallbackProcessor::DeliverExecuted() {
  // Read the notices first: every command a worker posted before its notice
  // is then in the list this run takes.
  int endedWorkers = m_workerEndNotices.exchange(0);
  Deliver(kCommandExecuted);
  if (endedWorkers > 0) {
    m_liveWorkers -= endedWorkers;
    if (m_liveWorkers < 0) m_liveWorkers = 0;
    UpdateLoopReference();
  }
}

void CallbackProcessor::DeliverRemoved() { Deliver(kCommandRemoved); }

void CallbackProcessor::Deliver(int kind) {
  std::list<Command*> batch;
  {
    veltro::UvWriteLock lock(m_listLock);
    batch.swap(kind == kCommandExecuted ? m_executedList : m_removedList);
  }

  for (Command* command : batch) {
    if (kind == kCommandRemoved) --m_pendingRemovals;
    if (command == nullptr) continue;
    command->OnCallback(kind);
    delete command;
    CommandLeft();
  }
}

void CallbackProcessor::WorkerStarted() {
  ++m_liveWorkers;
  UpdateLoopReference();
}

void CallbackProcessor::WorkerEnded() {
  ++m_workerEndNotices;
  Wake(&m_asyncExecuted);
}

void CallbackProcessor::CommandEntered() {
  ++m_inFlight;
  UpdateLoopReference();
}

void CallbackProcessor::CommandLeft() {
  if (m_inFlight > 0) --m_inFlight;
  UpdateLoopReference();
}

void CallbackProcessor::UpdateLoopReference() {
  if (!m_handlesBound) return;
  bool wanted = m_crashPending || m_pendingRemovals > 0 || (m_inFlight > 0 && m_liveWorkers > 0);
  if (wanted == m_referenced) return;
  m_referenced = wanted;
  for (uv_async_t* handle : {&m_asyncExecuted, &m_asyncRemoved, &m_asyncCrash}) {
    if (handle->loop == nullptr) continue;  // never bound
    if (wanted) {
      uv_ref(reinterpret_cast<uv_handle_t*>(handle));
    } else {
      uv_unref(reinterpret_cast<uv_handle_t*>(handle));
    }
  }
}
