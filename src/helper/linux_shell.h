// Small machine services of the helper module that need no display: locale
// collation, task-type classification and the machine's MAC-based id.
//
// Stateless; callable from any thread, though the add-on calls them only on
// the host's script thread.  CompareStr changes the process's collation
// locale (see below).
#pragma once

#include <string>

namespace LinuxShell {

// Sets the process's collation locale from the environment (LC_ALL,
// LC_COLLATE, LANG) and compares v1 with v2 by that locale's collation order:
// negative when v1 sorts first, 0 when they collate equal, positive
// otherwise.  Both must be non-null; a null stops the process with an
// assertion, since no caller may hand one.
int CompareStr(const char* v1, const char* v2);

// The download task type of a URL.  This platform has a single task class
// for every URL, so the answer is always 0.
int GetTaskTypeFromUrl(const std::string& url);

// The machine's MAC text (see MacId::GetMacAddr), unchanged.
std::string GetMacAddrId();

}  // namespace LinuxShell
