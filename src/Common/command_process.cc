#include "command_process.h"

#include <pthread.h>

#include <chrono>
#include <thread>

#include "cpu_relax.h"
#include "diagnostics.h"

CommandProcessor::CommandProcessor(const char* logSource, CallbackProcessor* callbacks)
    : m_logSource(logSource), m_callbacks(callbacks) {
  uv_sem_init(&m_wakeUp, 0);
}

// Processors live until process exit; this only runs for processors a test
// builds itself, after ShutdownForExit().
CommandProcessor::~CommandProcessor() { uv_sem_destroy(&m_wakeUp); }

void CommandProcessor::StartWorker() {
  bool started = false;
  bool joinEnded = false;
  uv_thread_t ended{};
  {
    veltro::UvWriteLock lock(m_queueLock);
    if (m_hasEndedThread) {
      ended = m_endedThread;
      joinEnded = true;
      m_hasEndedThread = false;
    }
    if (!m_threadRunning && !m_bQuit) {
      // The lock is held across creation: the new worker's first step takes
      // it, so it cannot end and hand its handle on before it is stored.
      if (uv_thread_create(&m_thread, &CommandProcessor::ThreadEntry, this) == 0) {
        m_threadRunning = true;
        started = true;
      }
    }
  }
  // The ended worker has done its last locked step; what it still does
  // (answering its last command, telling the loop it ended) never waits
  // for this thread.
  if (joinEnded) uv_thread_join(&ended);
  if (started) m_callbacks->WorkerStarted();
}

void CommandProcessor::PushCommand(Command* command, bool honourStopPushing) {
  std::list<Command*> rejected;
  bool wakeWorker = false;
  {
    veltro::UvWriteLock lock(m_queueLock);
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
    wakeWorker = m_bWorkerIdle;
    m_bWorkerIdle = false;
    m_pushCount.fetch_add(1, std::memory_order_release);
  }

  for (Command* refused : rejected) PostCallback(refused, kCommandRemoved);
  m_callbacks->CommandEntered();  // after the removals, which it counts
  if (wakeWorker) uv_sem_post(&m_wakeUp);
}

void CommandProcessor::StopPushCommand() {
  veltro::WriteDiagnostic("../src/./Storage/../Common/command_process", 79, "StopPushCommand", "enter");
  {
    veltro::UvWriteLock lock(m_queueLock);
    m_bStopPushing = true;
  }
  uv_sem_post(&m_wakeUp);
  veltro::WriteDiagnostic("../src/./Storage/../Common/command_process", 85, "StopPushCommand", "leave");
}

void CommandProcessor::ClearWaitingCommands() {
  {
    veltro::UvWriteLock lock(m_queueLock);
    for (Command* command : m_waiting) PostCallback(command, kCommandRemoved);
    m_waiting.clear();
  }
  m_callbacks->UpdateLoopReference();
}

size_t CommandProcessor::GetWaitingCommandSize() {
  veltro::UvWriteLock lock(m_queueLock);
  return m_waiting.size();
}

void CommandProcessor::PostCallback(Command* command, int kind) {
  m_callbacks->Post(command, kind);
}

void CommandProcessor::ThreadEntry(void* self) {
  static_cast<CommandProcessor*>(self)->ThreadProc();
}

void CommandProcessor::ThreadProc() {
  for (;;) {
    Command* command = nullptr;
    {
      veltro::UvWriteLock lock(m_queueLock);
      if (!m_waiting.empty()) {
        command = m_waiting.front();
        m_waiting.pop_front();
      } else if (m_bQuit) {
        break;
      }
    }
    if (command == nullptr) {
      // An empty queue.  A script that waits for one answer before its next
      // call pushes again within microseconds; catching that push without
      // sleeping saves a thread wake-up per round trip.
      if (SpinForPush()) continue;
      bool sleep = false;
      {
        veltro::UvWriteLock lock(m_queueLock);
        if (m_waiting.empty() && !m_bQuit) {
          m_bWorkerIdle = true;
          sleep = true;
        }
      }
      if (sleep) uv_sem_wait(&m_wakeUp);
      continue;
    }

    FailurePolicy policy = command->OnExecute() ? FailurePolicy::kContinue : OnCommandFailed();
    if (policy == FailurePolicy::kContinue) {
      PostCallback(command, kCommandExecuted);
      continue;
    }
    // The worker gives up its place before its last command is answered: a
    // restart that the answer (or the crash notification) brings about then
    // finds no worker and starts a new one.
    GiveUpPlace();
    // A pending crash notification keeps the loop up until it is delivered,
    // so it is marked before the command can be delivered.
    if (policy == FailurePolicy::kEndAndNotifyCrash) m_callbacks->SetCrashPending(true);
    PostCallback(command, kCommandExecuted);
    m_callbacks->WorkerEnded();
    if (policy == FailurePolicy::kEndAndNotifyCrash) m_callbacks->SignalCrash();
    return;
  }
  GiveUpPlace();
  m_callbacks->WorkerEnded();
}

bool CommandProcessor::SpinForPush() {
  const unsigned before = m_pushCount.load(std::memory_order_acquire);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
  do {
    for (int i = 0; i < 64; ++i) {
      if (m_pushCount.load(std::memory_order_acquire) != before) return true;
      veltro::CpuRelax();
    }
    std::this_thread::yield();  // never keep a busy loop thread off its core
  } while (std::chrono::steady_clock::now() < deadline);
  return m_pushCount.load(std::memory_order_acquire) != before;
}

void CommandProcessor::GiveUpPlace() {
  if (!RestartsAfterEnd()) return;
  veltro::UvWriteLock lock(m_queueLock);
  // Unless ShutdownForExit() has already taken the handle to join it, the
  // worker makes room for a new one and leaves its handle to be joined by
  // the next StartWorker() or by ShutdownForExit().
  if (m_threadRunning) {
    m_endedThread = m_thread;
    m_hasEndedThread = true;
    m_threadRunning = false;
    m_thread = uv_thread_t{};
  }
}

void CommandProcessor::ShutdownForExit() {
  m_callbacks->StopWaking();
  uv_thread_t toJoin[2];
  int count = 0;
  {
    veltro::UvWriteLock lock(m_queueLock);
    // What still waits is discarded without executing; the commands stay on
    // the removed list, which nothing delivers any more.
    for (Command* command : m_waiting) PostCallback(command, kCommandRemoved);
    m_waiting.clear();
    m_bQuit = true;
    if (m_threadRunning) toJoin[count++] = m_thread;
    if (m_hasEndedThread) toJoin[count++] = m_endedThread;
    m_threadRunning = false;
    m_hasEndedThread = false;
  }
  uv_sem_post(&m_wakeUp);
  // A command already executing finishes first.  An exit hook run by a
  // worker itself (a command that called exit()) cannot join that worker.
  for (int i = 0; i < count; ++i) {
    if (!pthread_equal(toJoin[i], pthread_self())) uv_thread_join(&toJoin[i]);
  }
}
