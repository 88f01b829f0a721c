#include "command_process.h"

#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <mutex>
#include <vector>

#include "diagnostics.h"

CommandProcessor::CommandProcessor(const char* logSource, CallbackProcessor* callbacks)
    : m_logSource(logSource), m_callbacks(callbacks) {
  uv_rwlock_init(&m_queueLock);
  uv_sem_init(&m_wakeUp, 0);
}

// Processors live until process exit; this only runs for processors a test
// builds itself, after ShutdownForExit().
CommandProcessor::~CommandProcessor() {
  uv_sem_destroy(&m_wakeUp);
  uv_rwlock_destroy(&m_queueLock);
}

void CommandProcessor::StartWorker() {
  bool started = false;
  uv_rwlock_wrlock(&m_queueLock);
  if (!m_threadStarted && !m_bQuit) {
    // The lock is held across creation: the new worker's first step takes
    // it, so it cannot end and clear the handle before it is stored.
    if (uv_thread_create(&m_thread, &CommandProcessor::ThreadEntry, this) == 0) {
      m_threadStarted = true;
      started = true;
    }
  }
  uv_rwlock_wrunlock(&m_queueLock);
  if (started) m_callbacks->WorkerStarted();
}

void CommandProcessor::PushCommand(Command* command, bool honourStopPushing) {
  std::list<Command*> rejected;
  uv_rwlock_wrlock(&m_queueLock);
  if (honourStopPushing && m_bStopPushing) {
    rejected.push_back(command);
    veltro::WriteDiagnostic(m_logSource, 117, "PushCommand", "Stop pushing command! ignore it.");
  } else if (m_bQuit) {
    rejected.push_back(command);
  } else if (command->OnArrange(m_waiting, rejected)) {
    m_waiting.push_back(command);
  } else {
    rejected.push_back(command);
  }
  // Only a worker that went to sleep needs the semaphore: one that is busy
  // re-checks the queue before it sleeps.  This keeps a steady stream of
  // pushes from costing a thread wake-up each.
  bool wakeWorker = m_bWorkerIdle;
  m_bWorkerIdle = false;
  m_pushCount.fetch_add(1, std::memory_order_release);
  uv_rwlock_wrunlock(&m_queueLock);

  for (Command* refused : rejected) PostCallback(refused, kCommandRemoved);
  m_callbacks->CommandEntered();  // after the removals, which it counts
  if (wakeWorker) uv_sem_post(&m_wakeUp);
}

void CommandProcessor::StopPushCommand() {
  veltro::WriteDiagnostic("../src/./Storage/../Common/command_process", 79, "StopPushCommand", "enter");
  uv_rwlock_wrlock(&m_queueLock);
  m_bStopPushing = true;
  uv_rwlock_wrunlock(&m_queueLock);
  uv_sem_post(&m_wakeUp);
  veltro::WriteDiagnostic("../src/./Storage/../Common/command_process", 85, "StopPushCommand", "leave");
}

void CommandProcessor::ClearWaitingCommands() {
  uv_rwlock_wrlock(&m_queueLock);
  for (Command* command : m_waiting) PostCallback(command, kCommandRemoved);
  m_waiting.clear();
  uv_rwlock_wrunlock(&m_queueLock);
  m_callbacks->UpdateLoopReference();
}

size_t CommandProcessor::GetWaitingCommandSize() {
  uv_rwlock_wrlock(&m_queueLock);
  size_t size = m_waiting.size();
  uv_rwlock_wrunlock(&m_queueLock);
  return size;
}

void CommandProcessor::PostCallback(Command* command, int kind) {
  m_callbacks->Post(command, kind);
}

void CommandProcessor::ThreadEntry(void* self) {
  static_cast<CommandProcessor*>(self)->ThreadProc();
}

void CommandProcessor::ThreadProc() {
  for (;;) {
    uv_rwlock_wrlock(&m_queueLock);
    if (m_waiting.empty()) {
      if (m_bQuit) {
        uv_rwlock_wrunlock(&m_queueLock);
        EndWorker();
        return;
      }
      uv_rwlock_wrunlock(&m_queueLock);
      // A script that waits for one answer before its next call pushes again
      // within microseconds; catching that push without sleeping saves a
      // thread wake-up per round trip.
      if (SpinForPush()) continue;
      uv_rwlock_wrlock(&m_queueLock);
      if (m_waiting.empty() && !m_bQuit) {
        m_bWorkerIdle = true;
        uv_rwlock_wrunlock(&m_queueLock);
        uv_sem_wait(&m_wakeUp);
      } else {
        uv_rwlock_wrunlock(&m_queueLock);
      }
      continue;
    }
    Command* command = m_waiting.front();
    m_waiting.pop_front();
    uv_rwlock_wrunlock(&m_queueLock);
    if (command == nullptr) {
      EndWorker();
      return;
    }

    FailurePolicy policy = command->OnExecute() ? FailurePolicy::kContinue : OnCommandFailed();
    // A pending crash notification keeps the loop up until it is delivered,
    // so it is marked before the command can be delivered.
    if (policy == FailurePolicy::kEndAndNotifyCrash) m_callbacks->SetCrashPending(true);
    PostCallback(command, kCommandExecuted);
    if (policy == FailurePolicy::kContinue) continue;
    // The worker is gone before the notification runs, so a restart from
    // the crash handler starts a new one.
    EndWorker();
    if (policy == FailurePolicy::kEndAndNotifyCrash) m_callbacks->SignalCrash();
    return;
  }
}

bool CommandProcessor::SpinForPush() {
  const unsigned before = m_pushCount.load(std::memory_order_acquire);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
  do {
    for (int i = 0; i < 64; ++i) {
      if (m_pushCount.load(std::memory_order_acquire) != before) return true;
      __builtin_ia32_pause();
    }
    std::this_thread::yield();  // never keep a busy loop thread off its core
  } while (std::chrono::steady_clock::now() < deadline);
  return m_pushCount.load(std::memory_order_acquire) != before;
}

void CommandProcessor::EndWorker() {
  if (ClearsThreadHandleOnEnd()) {
    uv_rwlock_wrlock(&m_queueLock);
    m_threadStarted = false;
    m_thread = uv_thread_t{};
    uv_rwlock_wrunlock(&m_queueLock);
    // Nobody joins a worker that cleared its handle.
    pthread_detach(pthread_self());
  }
  // Last: once the loop has seen this, what stays queued no longer holds
  // the loop open.
  m_callbacks->WorkerEnded();
}

void CommandProcessor::ShutdownForExit() {
  m_callbacks->StopWaking();
  uv_rwlock_wrlock(&m_queueLock);
  // What still waits is discarded without executing; the commands stay on
  // the removed list, which nothing delivers any more.
  for (Command* command : m_waiting) PostCallback(command, kCommandRemoved);
  m_waiting.clear();
  m_bQuit = true;
  bool join = m_threadStarted;
  uv_thread_t thread = m_thread;
  m_threadStarted = false;
  uv_rwlock_wrunlock(&m_queueLock);
  uv_sem_post(&m_wakeUp);
  // A command already executing finishes first.
  if (join && !pthread_equal(thread, pthread_self())) uv_thread_join(&thread);
}

namespace {

std::mutex g_registryMutex;
std::vector<CommandProcessor*>& Registry() {
  static auto* processors = new std::vector<CommandProcessor*>();
  return *processors;
}

}  // namespace

void RegisterPipelineForExit(CommandProcessor* processor) {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  if (Registry().empty()) std::atexit(ShutdownAllPipelines);
  Registry().push_back(processor);
}

void ShutdownAllPipelines() {
  std::vector<CommandProcessor*> processors;
  {
    std::lock_guard<std::mutex> guard(g_registryMutex);
    processors = Registry();
  }
  for (auto it = processors.rbegin(); it != processors.rend(); ++it) (*it)->ShutdownForExit();
}
