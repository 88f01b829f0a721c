// Starts the kernel's writeback of partial files off the engine thread.
//
// A fast download asks every 32 MiB that the file's dirty pages be written
// out, so the flush before the final rename finds little left to do.
// sync_file_range(SYNC_FILE_RANGE_WRITE) only queues the writes, but it
// waits while the disk's request queue is full, for milliseconds at a time;
// on the engine thread that wait would stop every transfer.  Here one
// thread of its own makes those calls.
//
// The same thread closes the last descriptor of replaced state records.  A
// record is saved through a new file renamed over the old one; the old
// file's blocks are freed when its last reference goes, and on a file
// system mounted with "discard" that waits for the disk to trim them behind
// every queued write, tens of milliseconds during a fast download.  The
// part file keeps a reference to the old record (an O_PATH descriptor)
// across the rename and hands the descriptor over here, so the freeing happens on this thread instead.
//
// Owned by the engine core (made with it, joined when it goes).  Request(),
// Drain() and CloseLater() are called on the engine thread; the worker
// thread only calls sync_file_range on descriptors it is handed and closes
// the ones given to CloseLater().  A descriptor handed to Request() must
// stay open until Drain() for it has returned.
#pragma once

#include <condition_variable>
#include <deque>
#include <thread>

#include "Common/thread_annotations.h"

namespace veltro_engine {

class WritebackWorker {
 public:
  WritebackWorker();
  ~WritebackWorker();
  WritebackWorker(const WritebackWorker&) = delete;
  WritebackWorker& operator=(const WritebackWorker&) = delete;

  // Asks for the writeback of every dirty page of `fd`; returns at once.  A
  // request for a descriptor already waiting is not repeated.
  void Request(int fd) EXCLUDES(m_mutex);
  // Returns once no request for `fd` waits or runs.
  void Drain(int fd) EXCLUDES(m_mutex);
  // Takes `fd` over and closes it soon; any descriptors still waiting are
  // closed when the worker goes.
  void CloseLater(int fd) EXCLUDES(m_mutex);

 private:
  void Run() EXCLUDES(m_mutex);

  veltro::Mutex m_mutex;
  std::condition_variable_any m_changed;
  std::deque<int> m_waiting GUARDED_BY(m_mutex);
  std::deque<int> m_toClose GUARDED_BY(m_mutex);
  int m_running GUARDED_BY(m_mutex) = -1;  // the descriptor being written out
  bool m_quit GUARDED_BY(m_mutex) = false;
  std::thread m_thread;
};

}  // namespace veltro_engine
