// Where diagnostic lines go, chosen from the environment variable
// VELTRO_DIAGNOSTICS:
//   unset or empty     standard output (the default);
//   "off"              nowhere: every line is dropped;
//   anything else      the file of that path, appended to, created with mode
//                      0600, opened with O_APPEND|O_CLOEXEC|O_NOFOLLOW (a
//                      symbolic link at the path is refused, never followed).
// A file that cannot be opened is reported once on standard error and the
// lines are dropped: they never fall back to standard output, which a
// caller that chose a file may be using for something else.
//
// Pure apart from the open() it does; any thread.  The descriptor it returns
// belongs to the caller (standard output excepted).
#pragma once

namespace veltro {

struct DiagnosticDestination {
  int fd = -1;            // -1: drop every line
  bool isStdout = false;  // fd is the process's standard output
};

// Decides from `value`, the text of VELTRO_DIAGNOSTICS (null when unset).
DiagnosticDestination OpenDiagnosticDestination(const char* value);

}  // namespace veltro
