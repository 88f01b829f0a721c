#include "diagnostics.h"

#include <pthread.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace veltro {

void WriteDiagnostic(const char* source, int line, const char* function,
                     const char* format, ...) {
  char stack_buffer[512];
  std::string heap_buffer;
  const char* message = stack_buffer;

  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(stack_buffer, sizeof stack_buffer, format, args);
  va_end(args);
  if (length < 0) {
    stack_buffer[0] = '\0';
  } else if (static_cast<size_t>(length) >= sizeof stack_buffer) {
    heap_buffer.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&heap_buffer[0], heap_buffer.size(), format, copy);
    message = heap_buffer.c_str();
  }
  va_end(copy);

  // One locked write per line so lines from different threads never mix.
  flockfile(stdout);
  std::fprintf(stdout, "%u %s %d %s %s\r\n",
               static_cast<unsigned>(pthread_self()), source ? source : "",
               line, function ? function : "", message);
  std::fflush(stdout);
  funlockfile(stdout);
}

}  // namespace veltro
