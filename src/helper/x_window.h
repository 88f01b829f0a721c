// Window operations in the style of the Windows window API, carried out on
// the X Window System.
//
// Every operation opens its own connection to the default display, does its
// work, flushes what it changed and closes the connection before returning.
// Without a display an operation changes nothing and answers false / 0.
// Called on the host's script thread; no state between calls.
#pragma once


namespace veltro {
namespace helper {

// An X window id (Xlib's Window).  Kept as a plain integer here so that
// users of this header do not take in Xlib's macros (None, Bool, Status),
// which clash with V8's and GoogleTest's names.
using WindowId = unsigned long;

// Bits of the position flags taken by SetWindowPos.
enum WindowPosFlag : unsigned {
  kKeepSize = 0x1,
  kKeepPosition = 0x2,
  kShowWindow = 0x40,
  kHideWindow = 0x80,
};

// Commands taken by ShowWindow.
enum ShowCommand : int {
  kShowHide = 0,
  kShowMaximize = 3,
  kShowNormal = 5,
};

class XWindow {
 public:
  // Moves and/or resizes `window` as the flags allow, then maps it (0x40) or
  // unmaps it (0x80), then, when `insert_after` is not 0, restacks it
  // directly above `insert_after`.  Answers the move/resize call's result,
  // 0 when no such call was made.
  static int SetWindowPos(WindowId window, WindowId insert_after, int x, int y, int cx, int cy,
                          unsigned flags);

  // 5 maps, 0 unmaps (true when Xlib accepted the request); 3 asks the
  // window manager to maximize through a _NET_WM_STATE client message on the
  // root window and answers false; anything else answers false.
  static bool ShowWindow(WindowId window, int cmd);

  // True when the window's property list can be read and is not empty.
  static bool IsWindow(WindowId window);

  // Raises the window to the top of its siblings.
  static bool BringWindowToTop(WindowId window);

  // Input enabling is not supported on X11: always false.
  static bool EnableWindow(WindowId window, bool enable);

  // The window's position on its root window and its size.  Outputs are
  // untouched when the window cannot be read.
  static bool GetWindowRect(WindowId window, int* x, int* y, int* width, int* height);

  static bool MoveWindow(WindowId window, int x, int y, int cx, int cy);

  // The size of the default screen.
  static bool GetDisplayWindowRect(int* width, int* height);

  // The pointer position on the default screen's root window; outputs are
  // untouched without a display.
  static void GetCursorPos(int* x, int* y);

  // Reads the pointer (keys 1 to 4, the mouse buttons) or the keyboard map,
  // but keeps no key state: answers 1 for every key.
  static int GetKeyState(int key);

  // True when the focused window covers the whole default screen.
  static bool IsInFullScreen();
};

}  // namespace helper
}  // namespace veltro
