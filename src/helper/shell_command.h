// Shell commands and host-name checks run on behalf of the helper's script
// functions.
//
// Plain blocking functions without state: they run on whatever thread calls
// them (the host's script thread for the add-on) and return when the shell
// command has ended or the name lookup has answered.
#pragma once

#include <string>

namespace veltro {
namespace helper {

// Longest command text handed to the shell; longer commands are cut here.
constexpr size_t kMaxShellCommandBytes = 1023;
// Most output kept from one command; the rest is discarded.
constexpr size_t kMaxShellOutputBytes = 20479;

// Runs `command` (cut to kMaxShellCommandBytes) through the system shell and
// returns at most kMaxShellOutputBytes of its standard output, up to the first
// zero byte.  Returns "" when the shell cannot be started.  Waits for the
// command to end.
std::string RunShellCommand(const std::string& command);

// Reduces a URL or host text to the part that a host check looks up: one
// leading "http://", "https://" or "ftp://" is removed (each only when no
// earlier-listed scheme occurs anywhere in the text), then the text is cut at
// its first "/" or, failing that, at its first "\".  Ports and user names
// stay.
std::string HostPartForLookup(const std::string& text);

// True when the system's host-name lookup resolves `host`.  Blocks for as
// long as the lookup takes.  An empty name never resolves.
bool IsHostResolvable(const std::string& host);

}  // namespace helper
}  // namespace veltro
