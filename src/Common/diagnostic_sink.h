// DiagnosticSink: writes whole diagnostic lines to one descriptor without
// ever holding a thread for long.
//
// Every line is written under the sink's lock, so lines never interleave:
// also lines longer than a pipe's atomic write size (PIPE_BUF) that a
// non-blocking pipe takes in pieces.  A destination that takes nothing (a
// pipe or socket nobody reads) is waited for at most `waitLimit`; then the
// line is dropped and counted, and every later line is dropped at once (and
// counted) until the destination takes data again.  The first line that
// gets through after drops is preceded by a line saying how many were
// dropped.  A line cut off by the wait limit is ended before the next one,
// so every later line still starts on a line of its own.
//
// No write can block for longer than the limit, whatever blocking mode the
// descriptor is in (a host shares descriptor 1 and sets that mode as it
// likes): a socket is written with send(MSG_DONTWAIT); a pipe, terminal or
// other stream is polled for room first and written at most PIPE_BUF bytes
// at a time, which a pipe with room takes without blocking; a regular file
// gets each line in one write(), which O_APPEND keeps whole even when
// several processes append to the same file.
//
// Any thread.  The descriptor stays the caller's and must stay open for the
// sink's life; the process-wide sink lives until the process ends.
#pragma once

#include <chrono>
#include <cstddef>

#include "thread_annotations.h"

namespace veltro {

class DiagnosticSink {
 public:
  // `fd` < 0: every line is dropped silently (not counted).
  DiagnosticSink(int fd, std::chrono::milliseconds waitLimit);
  DiagnosticSink(const DiagnosticSink&) = delete;
  DiagnosticSink& operator=(const DiagnosticSink&) = delete;

  // Writes `length` bytes of `line`, which ends with its own "\r\n".
  void Write(const char* line, size_t length) EXCLUDES(m_lock);

  // Lines dropped since the sink was made.
  unsigned long DroppedLines() const EXCLUDES(m_lock);

 private:
  enum class Outcome { kWritten, kNothingWritten, kCut };

  // Writes `text` whole unless `deadline` passes first.
  Outcome WriteBefore(const char* text, size_t length, std::chrono::steady_clock::time_point deadline)
      REQUIRES(m_lock);
  // Writes `text` after ending a line a previous cut left open.
  bool Deliver(const char* text, size_t length, std::chrono::steady_clock::time_point deadline)
      REQUIRES(m_lock);
  // One write of at most `length` bytes: >= 0 written, -1 with errno.
  long WriteSome(const char* text, size_t length) REQUIRES(m_lock);
  bool TakesDataNow() const;
  void Drop() REQUIRES(m_lock);

  enum class Kind { kSocket, kRegularFile, kStream };
  static Kind KindOf(int fd);

  const int m_fd;
  const std::chrono::milliseconds m_waitLimit;

  mutable Mutex m_lock;
  Kind m_kind GUARDED_BY(m_lock);  // a socket redirected to a file becomes one
  bool m_dropping GUARDED_BY(m_lock) = false;      // the last line was dropped
  bool m_lineLeftOpen GUARDED_BY(m_lock) = false;  // a cut line lacks its end
  unsigned long m_droppedUnreported GUARDED_BY(m_lock) = 0;
  unsigned long m_droppedTotal GUARDED_BY(m_lock) = 0;
};

}  // namespace veltro
