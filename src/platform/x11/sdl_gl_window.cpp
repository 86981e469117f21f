// A GL 3.3 core context through SDL on one of the program's SDL windows. While frames wait for
// the retrace each presented frame is reported to the forms, which want the next one only a
// refresh period later: a driver that ignores the swap interval (Xvfb's) draws no faster than
// the output shows.
#include "platform/x11/sdl_gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/sdl_windows.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

class SdlGlWindow final : public GlWindow {
 public:
  SdlGlWindow(HWND hwnd, SDL_Window* window, SDL_GLContext context)
      : hwnd_(hwnd), window_(window), context_(context) {}
  ~SdlGlWindow() override {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  void DrawableSize(int* width, int* height) override {
    SDL_GL_GetDrawableSize(window_, width, height);
  }
  bool SetSwapInterval(int interval) override {
    if (SDL_GL_SetSwapInterval(interval) != 0) return false;
    // The output's refresh rate; 60 Hz where the server tells none.
    SDL_DisplayMode mode{};
    const int rate = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : 60;
    period_ = interval != 0 ? 1.0 / rate : 0;
    return true;
  }
  void Swap() override {
    SDL_GL_SwapWindow(window_);
    if (period_ > 0) x11::Presented(hwnd_, period_);
  }

 private:
  HWND hwnd_;
  double period_ = 0;  // seconds between frames while they wait for the retrace, else 0
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<GlWindow> CreateSdlGlWindow(HWND hwnd, std::string* error) {
  SDL_Window* window = SdlWindowOf(hwnd);
  if (window == nullptr) {
    *error = "window " + std::to_string(hwnd) + " is not an SDL window of this program";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 33) {
    *error = "no OpenGL 3.3 core context (version " + std::to_string(epoxy_gl_version()) + ")";
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  return std::make_unique<SdlGlWindow>(hwnd, window, context);
}

}  // namespace platform
