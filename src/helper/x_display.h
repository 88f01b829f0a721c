// One private connection to the default X display, held for one operation.
//
// Opened with the display named by the environment and closed (after a
// flush) when the object goes away, so no connection outlives a call.  While
// it is open, X protocol errors (a window id that no longer exists, say) are
// recorded instead of reaching Xlib's default handler, which would end the
// process; the handler that was installed before is put back on close.  Use
// on one thread at a time: the error handler is process-wide.
#pragma once

#include <X11/Xlib.h>

namespace veltro {
namespace helper {

class XDisplayConnection {
 public:
  XDisplayConnection();
  ~XDisplayConnection();
  XDisplayConnection(const XDisplayConnection&) = delete;
  XDisplayConnection& operator=(const XDisplayConnection&) = delete;

  // Null when the display could not be opened.
  Display* get() const { return display_; }
  explicit operator bool() const { return display_ != nullptr; }

  // Sends the queued requests and waits until the server has handled them.
  void Sync();

 private:
  Display* display_;
  XErrorHandler previous_handler_;
};

}  // namespace helper
}  // namespace veltro
