// Runs a piece of test code inside a network namespace of its own, so that
// broadcasts, interface changes and failing name lookups never reach the
// machine's real network.
//
// The code runs in a forked child that unshares its network namespace (this
// needs root), runs `setup` there with the shell (ip commands, for example)
// and hands the string that `body` returns back through a pipe.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The body's answer, or nullopt when the namespace or its setup could not be
// made (the caller skips its test then).
std::optional<std::string> RunInPrivateNetwork(const std::string& setup,
                                               const std::function<std::string()>& body);
