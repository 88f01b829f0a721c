#include "diagnostic_destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace veltro {

DiagnosticDestination OpenDiagnosticDestination(const char* value) {
  DiagnosticDestination destination;
  if (value == nullptr || value[0] == '\0') {
    destination.fd = STDOUT_FILENO;
    destination.isStdout = true;
    return destination;
  }
  if (std::strcmp(value, "off") == 0) return destination;

  // O_NONBLOCK: a FIFO without a reader fails at once instead of holding
  // the module's load, and a full one is waited out line by line.
  int fd = ::open(value, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    int error = errno;
    std::fprintf(stderr, "veltro: VELTRO_DIAGNOSTICS=%s cannot be opened (%s); diagnostic lines are dropped\n",
                 value, std::strerror(error));
    return destination;
  }
  destination.fd = fd;
  return destination;
}

}  // namespace veltro
