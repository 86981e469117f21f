// Wheel notches over the main window arrive as WM_MOUSEWHEEL through its procedure: 120 per
// notch, positive away from the user (X button 4), negative towards (button 5).
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "input/modWheel.h"
#include "platform/sdl_windows.h"
#include "support/process.h"
#include "support/xserver.h"

namespace {

TEST(SdlWheel, NotchesOverTheWindowReachItsProcedure) {
  testsupport::XServer server(false, 320, 240);
  ASSERT_TRUE(server.Ok());
  server.Export();
  ASSERT_TRUE(platform::EnsureSdlVideo());
  SDL_Window* window = SDL_CreateWindow("Wheel", 0, 0, 320, 240, SDL_WINDOW_BORDERLESS);
  ASSERT_NE(window, nullptr);
  platform::HWND hwnd = platform::RegisterSdlWindow(window);
  ASSERT_NE(hwnd, 0u);
  input::InstallWheelHook(hwnd);
  input::WheelDelta = 0;

  Display* dpy = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(dpy, nullptr);
  XTestFakeMotionEvent(dpy, -1, 160, 120, CurrentTime);
  XSync(dpy, False);
  auto notch = [&](unsigned button) {
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    XSync(dpy, False);
    input::WheelDelta = 0;
    testsupport::WaitUntil(3000, [&] {
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (e.type == SDL_MOUSEWHEEL) platform::DeliverSdlWheel(e.wheel);
      return input::WheelDelta != 0;
    });
    return input::WheelDelta;
  };
  EXPECT_EQ(notch(4), 120);
  EXPECT_EQ(notch(5), -120);

  input::RemoveWheelHook(hwnd);
  XCloseDisplay(dpy);
  platform::UnregisterSdlWindow(hwnd);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
