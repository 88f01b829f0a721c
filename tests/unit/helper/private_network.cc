/*
 * Runs a test body in a forked child that has its own network namespace, and passes the body's
 * string back through a pipe. The parent reads to end of file and then reaps the child. It returns
 * nullopt for exit codes 3 and 4, a marker string for any other failure, and otherwise the answer.
 */
#include "private_network.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Exit codes of the child that mean "could not prepare".
constexpr int kNoNamespace = 3;
constexpr int kSetupFailed = 4;

}  // namespace

std::optional<std::string> RunInPrivateNetwork(const std::string& setup,
                                               const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  // Flushes stdio before forking so buffered output is not written twice, once by each process.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    if (unshare(CLONE_NEWNET) != 0) _exit(kNoNamespace);
    if (!setup.empty()) {
      std::string command = "set -e; " + setup + " >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) _exit(kSetupFailed);
    }
    std::string answer = body();
    ssize_t written = write(fds[1], answer.data(), answer.size());
    std::fflush(nullptr);
    // _exit skips the copied process's exit handlers; a short write exits with 1 and reaches the
    // marker string.
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  // Closing the parent's write end lets read() see end of file once the child exits.
  close(fds[1]);
  std::string answer;
  char buffer[256];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, n);
  close(fds[0]);
  int status = 0;
  // Reaping only after the pipe is drained means a child writing a long answer is never left
  // blocked.
  waitpid(child, &status, 0);
  if (WIFEXITED(status) &&
      (WEXITSTATUS(status) == kNoNamespace || WEXITSTATUS(status) == kSetupFailed)) {
    return std::nullopt;
  }
  // A signal or exit status 1 gives a visible marker string, so the test fails instead of being
  // skipped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "<private-network child failed with status " + std::to_string(status) + ">";
  }
  return answer;
}
