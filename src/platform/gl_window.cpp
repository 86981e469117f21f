// The GL context calls, on the back end of the session in use.
#include "platform/gl_window.h"

#include "platform/services.h"

namespace platform {

std::unique_ptr<GlWindow> CreateGlWindow(HWND hwnd, std::string* error) {
  return Service(&Services::createGlWindow)(hwnd, error);
}

}  // namespace platform
