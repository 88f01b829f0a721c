// Diagnostic lines of both add-ons and the engine.
//
// Every line is written as
//   "<thread id> <source> <line> <function> <message>\r\n"
// (the thread id is pthread_self() printed with %u) to the destination
// VELTRO_DIAGNOSTICS chose when the library was loaded: standard output by
// default, a file, or nowhere (diagnostic_destination.h).  A CR or LF inside
// the text is written as the two characters "\r" or "\n", so the line's own
// end is the only one.  Callable from any thread; the line has left the
// process when the call returns, and lines never mix, however long
// (diagnostic_sink.h).  A destination that takes nothing holds a writer at
// most a few seconds: the line is then dropped and counted, later lines are
// dropped at once until it takes data again, and the next line that gets
// through is preceded by the count.  There are no levels: the messages
// themselves ("enter", "leave", argument errors) say what happened.
//
// The facility is one shared library per process (libveltro_diagnostics.so),
// so both add-ons and the engine share its destination and its lock.
//
// Where a message has a fixed source path, line and function (the log format
// other tools read), call WriteDiagnostic with those values; elsewhere use
// VELTRO_LOG, which fills in the caller's line and function.  Text that may
// carry a secret (cookies, passwords, credential headers) is masked by the
// caller first (secret_mask.h).
#pragma once

namespace veltro {

void WriteDiagnostic(const char* source, int line, const char* function,
                     const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace veltro

// `source` is the file's path without extension as the log names it, for
// example "../src/veltro_kernel".
#define VELTRO_LOG(source, ...) \
  ::veltro::WriteDiagnostic((source), __LINE__, __func__, __VA_ARGS__)
