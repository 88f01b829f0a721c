// A private Xvfb server for tests: started on a free display number chosen
// by the server itself (-displayfd), with a screen size and resolution set
// by the test, and killed when the object goes away.  Used from the test's
// main thread only.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
 public:
  XvfbServer(int width, int height, int dpi);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", or "" when the server could not be started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};
