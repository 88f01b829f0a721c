#include "diagnostics.h"

#include <poll.h>
#include <stdlib.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "diagnostic_destination.h"

namespace veltro {

namespace {

// Chosen once, from the environment as it is when the library is loaded
// (see the initialiser at the end of this file), and kept for the life of
// the process.
const DiagnosticDestination& Destination() {
  static const DiagnosticDestination destination = OpenDiagnosticDestination(::getenv("VELTRO_DIAGNOSTICS"));
  return destination;
}

// Writes all of `text` to `fd`.  One write() per line keeps lines from
// different threads whole without a process-wide lock, and the line is out
// of the process when this returns (nothing to flush).  The host makes a
// piped stdout non-blocking, so a full pipe is waited out rather than
// losing the line.
void WriteWhole(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, text, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return;  // nowhere to report a failing stdout
    }
    text += written;
    length -= static_cast<size_t>(written);
  }
}

}  // namespace

void WriteDiagnostic(const char* source, int line, const char* function,
                     const char* format, ...) {
  const DiagnosticDestination& destination = Destination();
  if (destination.fd < 0) return;
  char stack_buffer[1024];
  std::string heap_buffer;

  int prefix = std::snprintf(stack_buffer, sizeof stack_buffer, "%u %s %d %s ",
                             static_cast<unsigned>(pthread_self()), source ? source : "",
                             line, function ? function : "");
  if (prefix < 0) return;
  if (static_cast<size_t>(prefix) >= sizeof stack_buffer) prefix = sizeof stack_buffer - 1;

  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  size_t room = sizeof stack_buffer - static_cast<size_t>(prefix);
  int message = std::vsnprintf(stack_buffer + prefix, room, format, args);
  va_end(args);
  if (message < 0) message = 0;

  const char* text = stack_buffer;
  size_t length = static_cast<size_t>(prefix) + static_cast<size_t>(message);
  if (static_cast<size_t>(message) + 2 >= room) {
    // Too long for the stack buffer: format again into one that fits.
    heap_buffer.assign(stack_buffer, static_cast<size_t>(prefix));
    heap_buffer.resize(length + 3);
    std::vsnprintf(&heap_buffer[prefix], static_cast<size_t>(message) + 1, format, copy);
    heap_buffer.resize(length);
    heap_buffer += "\r\n";
    text = heap_buffer.data();
    length = heap_buffer.size();
  } else {
    stack_buffer[length++] = '\r';
    stack_buffer[length++] = '\n';
  }
  va_end(copy);

  // Anything the process wrote through stdio comes first, in order.
  if (destination.isStdout) std::fflush(stdout);
  WriteWhole(destination.fd, text, length);
}

namespace {
// Reads VELTRO_DIAGNOSTICS when the library is loaded, not at the first line.
[[maybe_unused]] const bool g_destinationChosen = (Destination(), true);
}  // namespace

}  // namespace veltro
