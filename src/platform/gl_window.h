// An OpenGL 3.3 core context on one of the program's windows, for the graphics layer: made
// current when created, presented by swapping, released when destroyed. Back ends: SDL's GL
// on X11 windows, EGL on Wayland surfaces.
#pragma once
#include <memory>
#include <string>

#include "platform/types.h"

namespace platform {

class GlWindow {
 public:
  virtual ~GlWindow() = default;
  // The window's drawable size in pixels.
  virtual void DrawableSize(int* width, int* height) = 0;
  // 0 presents at once, 1 waits for the retrace, -1 waits adaptively (a late frame shows at
  // once); false when the driver or the session does not offer that interval.
  virtual bool SetSwapInterval(int interval) = 0;
  // Shows the default framebuffer's picture.
  virtual void Swap() = 0;
};

// A context on the window, current on this thread; nullptr and the reason in *error when the
// window is not ours or no 3.3 core context can be made.
std::unique_ptr<GlWindow> CreateGlWindow(HWND hwnd, std::string* error);

}  // namespace platform
