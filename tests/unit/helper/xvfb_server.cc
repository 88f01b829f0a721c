/*
 * Starts Xvfb in a child process, with -displayfd pointing at a pipe. It then reads the display
 * number that Xvfb writes there once it accepts connections. display_ stays empty if forking,
 * starting or that read fails. The destructor sends SIGTERM and reaps the child.
 */
#include "xvfb_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

XvfbServer::XvfbServer(int width, int height, int dpi) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string dpi_text = std::to_string(dpi);
    std::string fd_text = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(), "-dpi",
           dpi_text.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only when execlp failed; 127 marks a program that could not be run.
    _exit(127);
  }
  // With the parent's write end closed, a dead child ends the read loop at once instead of after
  // the ten-second poll.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // The server writes its display number once it accepts connections.
  std::string number;
  struct pollfd wait_for = {fds[0], POLLIN, 0};
  char c;
  while (poll(&wait_for, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // No digits before end of file, newline or timeout leaves display_ empty.
  if (!number.empty()) display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}
