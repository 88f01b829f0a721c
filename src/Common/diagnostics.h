// Diagnostic lines of both add-ons and the engine.
//
// Every line goes to standard output, in one write, as
//   "<thread id> <source> <line> <function> <message>\r\n"
// (the thread id is pthread_self() printed with %u); the line has left the
// process when the call returns.  Callable from any thread; a line is never
// mixed with another, and no lock is held while it is written.  There
// are no levels: the messages themselves ("enter", "leave", argument errors)
// say what happened.
//
// Where a message has a fixed source path, line and function (the log format
// other tools read), call WriteDiagnostic with those values; elsewhere use
// VELTRO_LOG, which fills in the caller's line and function.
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
