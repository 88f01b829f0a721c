#include "helper/x_display.h"

namespace veltro {
namespace helper {

namespace {

// Errors of our own requests are answered by the calls' return values; the
// default handler would print and exit instead.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XDisplayConnection::XDisplayConnection()
    : display_(XOpenDisplay("")), previous_handler_(nullptr) {
  if (display_ != nullptr) previous_handler_ = XSetErrorHandler(IgnoreXError);
}

XDisplayConnection::~XDisplayConnection() {
  if (display_ == nullptr) return;
  // Errors of queued requests arrive during this sync, still under our
  // handler.
  XSync(display_, False);
  XCloseDisplay(display_);
  XSetErrorHandler(previous_handler_);
}

void XDisplayConnection::Sync() {
  if (display_ != nullptr) XSync(display_, False);
}

}  // namespace helper
}  // namespace veltro
