#include "diagnostics.h"

#include <pthread.h>
#include <stdio_ext.h>
#include <stdlib.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "diagnostic_destination.h"
#include "diagnostic_sink.h"

namespace veltro {

namespace {

// How long a line waits for a destination that takes nothing (a pipe that
// nobody reads) before it is dropped.
constexpr std::chrono::seconds kWaitLimit{3};

struct Facility {
  DiagnosticSink* sink;
  bool toStdout;
};

// The process's one sink, made from the environment as it is when this
// library is loaded (see the initialiser at the end of this file) and kept
// until the process ends, so lines written by exit hooks still go out.
const Facility& TheFacility() {
  static const Facility facility = [] {
    DiagnosticDestination destination = OpenDiagnosticDestination(::getenv("VELTRO_DIAGNOSTICS"));
    return Facility{new DiagnosticSink(destination.fd, kWaitLimit), destination.isStdout};
  }();
  return facility;
}

// Formats into `buffer` when the text fits, else into `heap`; points `text`
// at the result and returns its length.
size_t Format(char* buffer, size_t size, std::string& heap, const char** text, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(buffer, size, format, args);
  if (length < 0) length = 0;
  *text = buffer;
  if (static_cast<size_t>(length) >= size) {
    heap.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&heap[0], heap.size(), format, copy);
    heap.resize(static_cast<size_t>(length));
    *text = heap.data();
  }
  va_end(copy);
  return static_cast<size_t>(length);
}

// Appends `text` with every CR and LF written as the two characters "\r" and
// "\n", so that no logged text can end a line early or forge the next one.
void AppendEscaped(std::string& line, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\r') {
      line += "\\r";
    } else if (text[i] == '\n') {
      line += "\\n";
    } else {
      line += text[i];
    }
  }
}

}  // namespace

void WriteDiagnostic(const char* source, int line, const char* function,
                     const char* format, ...) {
  char prefix[512];
  int prefixLength = std::snprintf(prefix, sizeof prefix, "%u %s %d %s ",
                                   static_cast<unsigned>(pthread_self()), source ? source : "", line,
                                   function ? function : "");
  if (prefixLength < 0) return;
  if (static_cast<size_t>(prefixLength) >= sizeof prefix) prefixLength = sizeof prefix - 1;

  char messageBuffer[1024];
  std::string messageHeap;
  const char* message = nullptr;
  va_list args;
  va_start(args, format);
  size_t messageLength = Format(messageBuffer, sizeof messageBuffer, messageHeap, &message, format, args);
  va_end(args);

  std::string text;
  text.reserve(static_cast<size_t>(prefixLength) + messageLength + 2);
  AppendEscaped(text, prefix, static_cast<size_t>(prefixLength));
  AppendEscaped(text, message, messageLength);
  text += "\r\n";

  // Anything the process left in stdio's buffer comes first, in order.  Only
  // when there is something: fflush takes stdout's lock, which a thread
  // stuck in printf on a full pipe would hold.
  const Facility& facility = TheFacility();
  if (facility.toStdout && __fpending(stdout) > 0) std::fflush(stdout);
  facility.sink->Write(text.data(), text.size());
}

namespace {
// Reads VELTRO_DIAGNOSTICS when the library is loaded, not at the first line.
[[maybe_unused]] const bool g_facilityMade = (TheFacility(), true);
}  // namespace

}  // namespace veltro
