// helper_x11_probe: reads and prepares X11 state for the helper's tests, so
// that they can check window operations against the server itself.
//
//   create X Y W H MAPPED   create a named top-level window that outlives the
//                           probe; prints its id
//   info ID                 prints {"x","y","width","height","mapped"} with the
//                           position on the root window
//   stack                   prints the root's children, bottom to top
//   warp X Y                moves the pointer
//   watch SECONDS           prints "ready", then the first client message
//                           sent to the root window (or "timeout")
//
// Talks to the display named by DISPLAY.  Exit status 2 without a display.
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int IgnoreError(Display*, XErrorEvent*) { return 0; }

std::string AtomName(Display* display, long atom) {
  if (atom == 0) return "0";
  char* name = XGetAtomName(display, static_cast<Atom>(atom));
  std::string text = name ? name : "?";
  if (name) XFree(name);
  return text;
}

int Create(Display* display, int argc, char** argv) {
  if (argc < 7) return 1;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), atoi(argv[2]),
                                      atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), 0, 0, 0);
  XStoreName(display, window, "veltro-test");
  if (atoi(argv[6])) XMapWindow(display, window);
  XSetCloseDownMode(display, RetainPermanent);
  XSync(display, False);
  std::printf("%lu\n", window);
  return 0;
}

int Info(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  std::printf("{\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d,\"mapped\":%s}\n", x, y,
              attributes.width, attributes.height,
              attributes.map_state != IsUnmapped ? "true" : "false");
  return 0;
}

int Stack(Display* display) {
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return 1;
  }
  std::printf("[");
  for (unsigned i = 0; i < count; ++i) std::printf("%s%lu", i ? "," : "", children[i]);
  std::printf("]\n");
  if (children) XFree(children);
  return 0;
}

int Watch(Display* display, int seconds) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  struct pollfd wait_for = {ConnectionNumber(display), POLLIN, 0};
  for (int waited = 0; waited < seconds * 10;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != ClientMessage) continue;
      const XClientMessageEvent& message = event.xclient;
      std::printf("{\"window\":%lu,\"type\":\"%s\",\"format\":%d,\"data\":[%ld,\"%s\",\"%s\",%ld,%ld]}\n",
                  message.window, AtomName(display, message.message_type).c_str(), message.format,
                  message.data.l[0], AtomName(display, message.data.l[1]).c_str(),
                  AtomName(display, message.data.l[2]).c_str(), message.data.l[3],
                  message.data.l[4]);
      return 0;
    }
    if (poll(&wait_for, 1, 100) == 0) ++waited;
  }
  std::printf("timeout\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  XSetErrorHandler(IgnoreError);
  int status = 1;
  const std::string command = argv[1];
  if (command == "create") {
    status = Create(display, argc, argv);
  } else if (command == "info" && argc > 2) {
    status = Info(display, strtoul(argv[2], nullptr, 10));
  } else if (command == "stack") {
    status = Stack(display);
  } else if (command == "warp" && argc > 3) {
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, atoi(argv[2]),
                 atoi(argv[3]));
    XSync(display, False);
    status = 0;
  } else if (command == "watch" && argc > 2) {
    status = Watch(display, atoi(argv[2]));
  }
  XCloseDisplay(display);
  return status;
}
