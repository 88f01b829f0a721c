/*
 * Starts one background thread in the constructor and feeds it from two queues guarded by one
 * mutex: descriptors to close, which it always serves first, and descriptors to write back, which
 * are de-duplicated when queued. m_running marks the descriptor inside sync_file_range so Drain
 * can wait for it. Every state change notifies m_changed, which wakes both the worker and any
 * Drain caller.
 */
#include "writeback_worker.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace veltro_engine {

namespace {
constexpr int kNice = 10;
}

// The thread starts here, so it relies on m_thread being declared after the mutex, queues and
// flags that Run reads.
WritebackWorker::WritebackWorker() : m_thread([this] { Run(); }) {}

WritebackWorker::~WritebackWorker() {
  {
    veltro::MutexLock lock(m_mutex);
    m_quit = true;
  }
  m_changed.notify_all();
  m_thread.join();
  for (int fd : m_toClose) ::close(fd);
}

void WritebackWorker::Request(int fd) {
  {
    veltro::MutexLock lock(m_mutex);
    if (std::find(m_waiting.begin(), m_waiting.end(), fd) != m_waiting.end()) return;
    m_waiting.push_back(fd);
  }
  m_changed.notify_all();
}

void WritebackWorker::CloseLater(int fd) {
  {
    veltro::MutexLock lock(m_mutex);
    m_toClose.push_back(fd);
  }
  m_changed.notify_all();
}

void WritebackWorker::Drain(int fd) {
  veltro::MutexLock lock(m_mutex);
  m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), fd), m_waiting.end());
  m_changed.wait(m_mutex, [&] {
    m_mutex.AssertHeld();
    return m_running != fd;
  });
}

void WritebackWorker::Run() {
  // Background work: it yields the processor to the engine thread, whose
  // transfers stall while it waits for one.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kNice);
  for (;;) {
    int fd;
    bool close;
    {
      veltro::MutexLock lock(m_mutex);
      m_changed.wait(m_mutex, [&] {
        m_mutex.AssertHeld();
        return m_quit || !m_waiting.empty() || !m_toClose.empty();
      });
      if (m_quit) return;
      close = !m_toClose.empty();
      if (close) {
        fd = m_toClose.front();
        m_toClose.pop_front();
      } else {
        fd = m_waiting.front();
        m_waiting.pop_front();
        // This is set under the same lock as the pop, so Drain never finds fd neither waiting nor
        // running while its writeback is still to come.
        m_running = fd;
      }
    }
    if (close) {
      ::close(fd);
      continue;
    }
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    {
      veltro::MutexLock lock(m_mutex);
      m_running = -1;
    }
    m_changed.notify_all();
  }
}

}  // namespace veltro_engine
