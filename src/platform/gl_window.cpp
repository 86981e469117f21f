// The GL context calls, on the back end of the session in use.
#include "platform/gl_window.h"

#include "platform/wayland/egl_window.h"
#include "platform/wayland/wayland_session.h"
#include "platform/x11/sdl_gl_window.h"

namespace platform {

std::unique_ptr<GlWindow> CreateGlWindow(HWND hwnd, std::string* error) {
  return wayland::Active() ? wayland::CreateEglWindow(hwnd, error) : CreateSdlGlWindow(hwnd, error);
}

}  // namespace platform
