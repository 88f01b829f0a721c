#include "diagnostic_sink.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <string>

namespace veltro {

using Clock = std::chrono::steady_clock;

DiagnosticSink::Kind DiagnosticSink::KindOf(int fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return Kind::kStream;
  if (S_ISSOCK(info.st_mode)) return Kind::kSocket;
  if (S_ISREG(info.st_mode)) return Kind::kRegularFile;
  return Kind::kStream;
}

DiagnosticSink::DiagnosticSink(int fd, std::chrono::milliseconds waitLimit)
    : m_fd(fd), m_waitLimit(waitLimit), m_kind(KindOf(fd)) {}

void DiagnosticSink::Write(const char* line, size_t length) {
  if (m_fd < 0) return;
  MutexLock lock(m_lock);
  // Once a line was dropped, the next ones do not wait: they go through
  // only if the destination takes data at this moment.
  if (m_dropping && !TakesDataNow()) {
    Drop();
    return;
  }
  const Clock::time_point deadline = Clock::now() + m_waitLimit;
  if (m_droppedUnreported > 0) {
    char note[256];
    int size = std::snprintf(note, sizeof note,
                             "%u ../src/Common/diagnostic_sink %d Write %lu diagnostic lines dropped: "
                             "their destination took nothing for %lld ms\r\n",
                             static_cast<unsigned>(pthread_self()), __LINE__, m_droppedUnreported,
                             static_cast<long long>(m_waitLimit.count()));
    if (!Deliver(note, static_cast<size_t>(size), deadline)) {
      Drop();
      return;
    }
    m_droppedUnreported = 0;
  }
  if (!Deliver(line, length, deadline)) {
    Drop();
    return;
  }
  m_dropping = false;
}

unsigned long DiagnosticSink::DroppedLines() const {
  MutexLock lock(m_lock);
  return m_droppedTotal;
}

void DiagnosticSink::Drop() {
  m_dropping = true;
  ++m_droppedUnreported;
  ++m_droppedTotal;
}

bool DiagnosticSink::Deliver(const char* text, size_t length, Clock::time_point deadline) {
  if (m_lineLeftOpen) {
    Outcome end = WriteBefore("\r\n", 2, deadline);
    if (end != Outcome::kWritten) return false;  // two bytes are never cut
    m_lineLeftOpen = false;
  }
  Outcome outcome = WriteBefore(text, length, deadline);
  if (outcome == Outcome::kCut) m_lineLeftOpen = true;
  return outcome == Outcome::kWritten;
}

bool DiagnosticSink::TakesDataNow() const {
  pollfd ready{m_fd, POLLOUT, 0};
  // An error or hang-up counts as ready: the write that follows fails at
  // once instead of waiting.
  return ::poll(&ready, 1, 0) > 0;
}

long DiagnosticSink::WriteSome(const char* text, size_t length) {
  switch (m_kind) {
    case Kind::kSocket: {
      ssize_t sent = ::send(m_fd, text, length, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent >= 0 || errno != ENOTSOCK) return sent;
      m_kind = KindOf(m_fd);  // descriptor 1 was redirected since
      return WriteSome(text, length);
    }
    case Kind::kRegularFile:
      return ::write(m_fd, text, length);
    case Kind::kStream:
      break;
  }
  // Room first, then no more than a pipe takes whole when it has room: a
  // blocking pipe never holds the writer.
  pollfd ready{m_fd, POLLOUT, 0};
  if (::poll(&ready, 1, 0) == 0) {
    errno = EAGAIN;
    return -1;
  }
  return ::write(m_fd, text, length < PIPE_BUF ? length : PIPE_BUF);
}

DiagnosticSink::Outcome DiagnosticSink::WriteBefore(const char* text, size_t length, Clock::time_point deadline) {
  size_t done = 0;
  bool pollSaidReady = false;
  while (done < length) {
    long written = WriteSome(text + done, length - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Some room is not always enough room (a socket's send buffer): after
      // a wake-up that brought none, pause instead of spinning.
      if (pollSaidReady) ::usleep(1000);
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() > 0) {
        pollfd ready{m_fd, POLLOUT, 0};
        pollSaidReady = ::poll(&ready, 1, static_cast<int>(left.count())) > 0;
        continue;
      }
    }
    break;  // out of time, or an error no wait mends (closed reader, full disk)
  }
  if (done == length) return Outcome::kWritten;
  return done == 0 ? Outcome::kNothingWritten : Outcome::kCut;
}

}  // namespace veltro
