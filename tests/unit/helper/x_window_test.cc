// XWindow and DPIInterface against a private Xvfb server (1200x800 at 120
// dpi), checked with a second Xlib connection of the test's own; and both
// without any display.
#include "helper/x_window.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

#include "helper/dpi_interface.h"
#include "xvfb_server.h"

using veltro::helper::DPIInterface;
using veltro::helper::XWindow;

namespace {

// Shares one Xvfb server across the suite. Each test opens its own Xlib connection to inspect what
// XWindow did and destroys the windows it made.
class XWindowTest : public ::testing::Test {
 protected:
  // 120 dpi against the 96 dpi reference gives the 1.25 factor expected below.
  static void SetUpTestSuite() { server_ = new XvfbServer(1200, 800, 120); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    // An empty display name means Xvfb never reported a display number.
    if (server_->display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    // DISPLAY is set before XOpenDisplay(nullptr), so this connection and the XWindow calls under
    // test reach the private server.
    setenv("DISPLAY", server_->display().c_str(), 1);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }

  void TearDown() override {
    // display_ is still null when SetUp skipped the test.
    if (display_ == nullptr) return;
    for (Window w : created_) XDestroyWindow(display_, w);
    XCloseDisplay(display_);
  }

  // XSync makes the server process creation and mapping before XWindow queries the window over its
  // own connection.
  Window CreateWindow(int x, int y, int width, int height, bool mapped) {
    Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0,
                                   0, 0);
    XStoreName(display_, w, "veltro-test");
    if (mapped) XMapWindow(display_, w);
    XSync(display_, False);
    created_.push_back(w);
    return w;
  }

  bool IsMapped(Window w) {
    XWindowAttributes attributes;
    XSync(display_, False);
    // Also false when the attributes cannot be fetched, for example for a destroyed window.
    return XGetWindowAttributes(display_, w, &attributes) && attributes.map_state != IsUnmapped;
  }

  static XvfbServer* server_;
  Display* display_ = nullptr;
  std::vector<Window> created_;
};

XvfbServer* XWindowTest::server_ = nullptr;

TEST_F(XWindowTest, ScaleFactorFollowsTheScreenAndTheReference) {
  EXPECT_DOUBLE_EQ(DPIInterface::GetMonitorDPIFactor(), 1.25);
  EXPECT_DOUBLE_EQ(DPIInterface::GetSysDPIFactor(), 1.25);
  // A zero or negative reference is ignored, so the factor stays 1.25. A reference of 120 then
  // gives 120/120 = 1.0.
  DPIInterface::SetDefaultDPI(0);
  DPIInterface::SetDefaultDPI(-5);
  EXPECT_DOUBLE_EQ(DPIInterface::GetMonitorDPIFactor(), 1.25);
  DPIInterface::SetDefaultDPI(120);
  EXPECT_DOUBLE_EQ(DPIInterface::GetMonitorDPIFactor(), 1.0);
  // Puts the reference back to 96 so later tests see the 1.25 factor again.
  DPIInterface::SetDefaultDPI(96);
  EXPECT_EQ(DPIInterface::GetDPIAwareSupport(), 1);
}

TEST_F(XWindowTest, ShowWindowAnswersWhetherTheRequestWasMade) {
  Window w = CreateWindow(10, 10, 50, 50, false);
  // Command 5 maps the window and 0 unmaps it. IsMapped checks the result from the test's own
  // connection.
  EXPECT_TRUE(XWindow::ShowWindow(w, 5));
  EXPECT_TRUE(IsMapped(w));
  EXPECT_TRUE(XWindow::ShowWindow(w, 0));
  EXPECT_FALSE(IsMapped(w));
  EXPECT_FALSE(XWindow::ShowWindow(w, 3));  // maximize is only requested
  EXPECT_FALSE(XWindow::ShowWindow(w, 7));
}

TEST_F(XWindowTest, WindowsThatWereDestroyedAreNoWindows) {
  Window w = CreateWindow(0, 0, 10, 10, true);
  EXPECT_TRUE(XWindow::IsWindow(w));
  XDestroyWindow(display_, w);
  XSync(display_, False);
  // Forgets the destroyed window so TearDown does not destroy it a second time.
  created_.clear();
  // Errors of requests for a missing window are answered, not fatal.
  EXPECT_FALSE(XWindow::IsWindow(w));
  int x = -1, y = -1, width = -1, height = -1;
  EXPECT_FALSE(XWindow::GetWindowRect(w, &x, &y, &width, &height));
  // A failed lookup leaves the output parameters untouched.
  EXPECT_EQ(x, -1);
  EXPECT_TRUE(XWindow::MoveWindow(w, 1, 2, 3, 4));  // the request itself is queued
  // SetWindowPos still answers 1 for a window that no longer exists.
  EXPECT_EQ(XWindow::SetWindowPos(w, 0, 1, 2, 3, 4, 0), 1);
}

TEST_F(XWindowTest, MoveAndMeasure) {
  Window w = CreateWindow(10, 20, 100, 80, true);
  EXPECT_TRUE(XWindow::MoveWindow(w, 150, 60, 320, 240));
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(XWindow::GetWindowRect(w, &x, &y, &width, &height));
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  int screen_width = 0, screen_height = 0;
  ASSERT_TRUE(XWindow::GetDisplayWindowRect(&screen_width, &screen_height));
  // These are the 1200x800 given to the server in SetUpTestSuite.
  EXPECT_EQ(screen_width, 1200);
  EXPECT_EQ(screen_height, 800);
}

TEST_F(XWindowTest, FullScreenMeansTheFocusedWindowCoversTheScreen) {
  Window small = CreateWindow(0, 0, 600, 400, true);
  Window whole = CreateWindow(0, 0, 1200, 800, true);
  XSync(display_, False);
  // Focus on a 600x400 window must not count as full screen. Focus on the 1200x800 one must, and
  // PointerRoot must not.
  XSetInputFocus(display_, small, RevertToParent, CurrentTime);
  XSync(display_, False);
  EXPECT_FALSE(XWindow::IsInFullScreen());
  XSetInputFocus(display_, whole, RevertToParent, CurrentTime);
  XSync(display_, False);
  EXPECT_TRUE(XWindow::IsInFullScreen());
  XSetInputFocus(display_, PointerRoot, RevertToParent, CurrentTime);
  XSync(display_, False);
  EXPECT_FALSE(XWindow::IsInFullScreen());
}

TEST_F(XWindowTest, KeyStateAndCursor) {
  EXPECT_EQ(XWindow::GetKeyState(1), 1);
  EXPECT_EQ(XWindow::GetKeyState('A'), 1);
  // The pointer is moved through the test's connection and synced, so GetCursorPos reads the new
  // position.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, 321, 123);
  XSync(display_, False);
  int x = 0, y = 0;
  XWindow::GetCursorPos(&x, &y);
  EXPECT_EQ(x, 321);
  EXPECT_EQ(y, 123);
}

TEST(XWindowWithoutDisplay, EveryOperationAnswersNeutrally) {
  const char* saved = std::getenv("DISPLAY");
  // DISPLAY is copied because the pointer from getenv may not survive unsetenv.
  std::string previous = saved ? saved : "";
  unsetenv("DISPLAY");

  int x = 7, y = 7, width = 7, height = 7;
  EXPECT_FALSE(XWindow::GetWindowRect(1, &x, &y, &width, &height));
  EXPECT_FALSE(XWindow::GetDisplayWindowRect(&width, &height));
  XWindow::GetCursorPos(&x, &y);
  // Four sevens sum to 28 only if no call wrote any output parameter.
  EXPECT_EQ(x + y + width + height, 28);  // untouched
  EXPECT_EQ(XWindow::SetWindowPos(1, 2, 0, 0, 10, 10, 0x40), 0);
  EXPECT_FALSE(XWindow::ShowWindow(1, 5));
  EXPECT_FALSE(XWindow::IsWindow(1));
  EXPECT_FALSE(XWindow::BringWindowToTop(1));
  EXPECT_FALSE(XWindow::MoveWindow(1, 0, 0, 1, 1));
  EXPECT_FALSE(XWindow::EnableWindow(1, true));
  EXPECT_FALSE(XWindow::IsInFullScreen());
  EXPECT_EQ(XWindow::GetKeyState(65), 1);
  // Without a display the factor falls back to 1.0.
  EXPECT_DOUBLE_EQ(DPIInterface::GetMonitorDPIFactor(), 1.0);

  // DISPLAY is restored only if it was set before.
  if (!previous.empty()) setenv("DISPLAY", previous.c_str(), 1);
}

}  // namespace
