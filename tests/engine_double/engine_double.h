// The engine double: a scriptable libqv_veltro_sdk for the kernel's tests.
//
// It implements the whole engine interface (qv_veltro_sdk.h) over a small
// table of tasks and answers as a script says.  It never ships as the
// engine: it is built to its own directory (engine-double/) and swapped in
// with LD_LIBRARY_PATH by the JavaScript tests, or linked statically into
// the C++ tests.  All of it is guarded by one mutex; any thread may call it.
//
// A script is text, one directive per line (";" also ends a line, "#"
// starts a comment); options are key=value words:
//
//   status <Function> <code> [times=N]
//       The next N calls (every call without times=) of the engine function
//       answer <code> and do nothing else.  Several lines for one function
//       are used up in order.
//   delay <Function> <milliseconds>
//       Every call of the function first sleeps that long (outside the lock).
//   taskinfo [status=] [error=] [size=] [downloaded=] [speed=] [valid=]
//            [resources=] [cid=HEX40] [gcid=HEX40] [origin=] [originspeed=]
//            [p2s=] [p2sspeed=] [p2p=] [p2pspeed=] [dcdnstatus=] [dcdnresult=]
//       What QVGetTaskInfo reports for every task.  Without status= a task
//       reports 0 after creation, 1 (running) after QVStartTask and 4
//       (stopped) after QVStopTask; without size= the size is -1.
//   files count=N [status=] [error=] [downloaded=] [dcdnstatus=] [cid=] [gcid=]
//       Every task has N files for QVGetBtSubTaskInfo (default: a torrent
//       task has as many as its torrent, other tasks none).  File i has real
//       index i and the byte counts (i+1)*100, 10 and 1.
//   torrent files=N [title=T] [infohash=HEX40] [single=0|1] [indexbase=B]
//           [firstname=NAME]
//       Every torrent path describes N files (default 1): entry i has file
//       index B+i (default B=0), real index i, name "file<i>.bin" (NAME for
//       the first) inside the directory "dir/", size 1024*(i+1).  single=
//       defaults to 1 exactly when N is 1.
//
// Private links decode only in the form "veltro://ok/<url>" (to <url>); the
// file name of a URL is the text after its last "/" (before any "?").
//
// Every engine call is logged as one line "<Function> <arguments>" (see
// engine_double.cc): kept in memory for TakeCalls() and, when the
// environment variable VELTRO_ENGINE_DOUBLE_LOG names a file, appended there.
// VELTRO_ENGINE_DOUBLE_SCRIPT may hold a script applied at first use.
#pragma once

#include <string>
#include <vector>

namespace engine_double {

// Forgets the script, the tasks and the call log.
void Reset();

// Applies the directives of `script` on top of the current ones.  Returns
// false (and applies nothing) when a line is malformed.
bool Configure(const std::string& script);

// The calls logged since the last TakeCalls() or Reset().
std::vector<std::string> TakeCalls();

}  // namespace engine_double
