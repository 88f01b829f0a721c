/*
 * Carries out the header's window requests on the X server. Each method builds an
 * XDisplayConnection on its stack, sends its Xlib requests against the raw window id, flushes what
 * it changed and lets the connection's destructor sync and close, so errors for a stale id are
 * swallowed rather than ending the process. No state is kept between calls, and outputs are
 * written only after every query they depend on has succeeded.
 */
#include "helper/x_window.h"

#include <X11/Xlib.h>

#include "helper/x_display.h"

namespace veltro {
namespace helper {

// WindowId values are passed straight to Xlib calls and put into a Window array, so the two types
// must have the same width.
static_assert(sizeof(WindowId) == sizeof(Window), "window ids are Xlib's Window");

int XWindow::SetWindowPos(WindowId window, WindowId insert_after, int x, int y, int cx, int cy,
                          unsigned flags) {
  XDisplayConnection connection;
  if (!connection) return 0;
  Display* display = connection.get();

  int result = 0;
  // With both keep bits set, no move or resize happens and the answer stays 0; for example, flags
  // 0x41 keep the size, move the window to (x, y) with XMoveWindow and then map it.
  const bool keep_size = (flags & kKeepSize) != 0;
  const bool keep_position = (flags & kKeepPosition) != 0;
  if (!keep_size && !keep_position) {
    result = XMoveResizeWindow(display, window, x, y, cx, cy);
  } else if (!keep_position) {
    result = XMoveWindow(display, window, x, y);
  } else if (!keep_size) {
    result = XResizeWindow(display, window, cx, cy);
  }

  // Show is tested first, so flags that hold both 0x40 and 0x80 map the window.
  if (flags & kShowWindow) {
    XMapWindow(display, window);
  } else if (flags & kHideWindow) {
    XUnmapWindow(display, window);
  }

  if (insert_after != 0) {
    // XRestackWindows keeps the first window where it is and puts each
    // following one directly below the one before it.
    Window pair[2] = {window, insert_after};
    // This leaves window directly above insert_after; the restack's own return value is not part
    // of the answer.
    XRestackWindows(display, pair, 2);
  }
  // XFlush sends the requests without waiting; the destructor's sync then collects any errors
  // under the ignoring handler before the close.
  XFlush(display);
  return result;
}

bool XWindow::ShowWindow(WindowId window, int cmd) {
  XDisplayConnection connection;
  if (!connection) return false;
  Display* display = connection.get();

  bool result = false;
  switch (cmd) {
    case kShowNormal:
      result = XMapWindow(display, window) == 1;
      break;
    case kShowHide:
      result = XUnmapWindow(display, window) == 1;
      break;
    // result is never set in this branch, so a maximize request answers false even when the
    // message was sent.
    case kShowMaximize: {
      // Window managers that follow the extended window manager hints
      // maximize a client on this request; the answer does not wait for it.
      XEvent event = {};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = 1;  // add the states below
      event.xclient.data.l[1] = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
      event.xclient.data.l[2] = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
      event.xclient.data.l[3] = 0;
      event.xclient.data.l[4] = 0;
      // The message goes to the root window, not to the window itself; its window field names the
      // client whose state should change.
      XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask, &event);
      break;
    }
    default:
      return false;
  }
  XFlush(display);
  return result;
}

bool XWindow::IsWindow(WindowId window) {
  XDisplayConnection connection;
  if (!connection) return false;
  int count = 0;
  Atom* properties = XListProperties(connection.get(), window, &count);
  if (properties == nullptr) return false;
  XFree(properties);
  return true;
}

bool XWindow::BringWindowToTop(WindowId window) {
  XDisplayConnection connection;
  if (!connection) return false;
  bool raised = XRaiseWindow(connection.get(), window) == 1;
  XFlush(connection.get());
  return raised;
}

bool XWindow::EnableWindow(WindowId /*window*/, bool /*enable*/) {
  XDisplayConnection connection;
  return false;
}

bool XWindow::GetWindowRect(WindowId window, int* x, int* y, int* width, int* height) {
  XDisplayConnection connection;
  if (!connection) return false;
  Display* display = connection.get();

  XWindowAttributes attributes;
  // A zero status, as for an id the server no longer knows, returns before any output is touched.
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  // The window's own origin, expressed on its root window: the position a
  // later MoveWindow to the same place would keep.
  int root_x = 0;
  int root_y = 0;
  Window child;
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &root_x, &root_y, &child)) {
    return false;
  }
  *x = root_x;
  *y = root_y;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

bool XWindow::MoveWindow(WindowId window, int x, int y, int cx, int cy) {
  XDisplayConnection connection;
  if (!connection) return false;
  bool moved = XMoveResizeWindow(connection.get(), window, x, y, cx, cy) == 1;
  XFlush(connection.get());
  return moved;
}

bool XWindow::GetDisplayWindowRect(int* width, int* height) {
  XDisplayConnection connection;
  if (!connection) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(connection.get(), DefaultRootWindow(connection.get()), &attributes)) {
    return false;
  }
  *width = WidthOfScreen(attributes.screen);
  *height = HeightOfScreen(attributes.screen);
  return true;
}

void XWindow::GetCursorPos(int* x, int* y) {
  XDisplayConnection connection;
  if (!connection) return;
  Window root;
  Window child;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int mask = 0;
  // Only the root coordinates are used; when the call returns false, the pointer is on another
  // screen and both outputs keep their old values.
  if (XQueryPointer(connection.get(), DefaultRootWindow(connection.get()), &root, &child,
                    &root_x, &root_y, &window_x, &window_y, &mask)) {
    *x = root_x;
    *y = root_y;
  }
}

int XWindow::GetKeyState(int key) {
  XDisplayConnection connection;
  if (!connection) return 1;
  Display* display = connection.get();
  // Values 1 to 4 go through the pointer query; any other value is taken as a keysym for the
  // keymap query.
  if (key >= 1 && key <= 4) {
    Window root;
    Window child;
    int root_x, root_y, window_x, window_y;
    unsigned int mask;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y,
                  &window_x, &window_y, &mask);
  } else {
    XKeysymToKeycode(display, static_cast<KeySym>(key));
    char keys[32];
    XQueryKeymap(display, keys);
  }
  return 1;
}

bool XWindow::IsInFullScreen() {
  XDisplayConnection connection;
  if (!connection) return false;
  Display* display = connection.get();

  Window focus = 0;
  int revert_to = 0;
  XGetInputFocus(display, &focus, &revert_to);
  if (focus <= PointerRoot) return false;  // None (0) or PointerRoot (1)

  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, focus, &attributes)) return false;
  int root_x = 0;
  int root_y = 0;
  Window child;
  if (!XTranslateCoordinates(display, focus, attributes.root, 0, 0, &root_x, &root_y, &child)) {
    return false;
  }
  int screen = DefaultScreen(display);
  // The focused window's origin must be at or beyond the screen's top-left corner, and its size
  // must be at least the screen's: a 1920x1080 window at (0, 0) on a 1920x1080 screen counts, but
  // the same window at (10, 0) does not.
  return root_x <= 0 && root_y <= 0 && attributes.width >= DisplayWidth(display, screen) &&
         attributes.height >= DisplayHeight(display, screen);
}

}  // namespace helper
}  // namespace veltro
