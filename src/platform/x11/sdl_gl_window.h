// GL contexts on the program's SDL windows (X11).
#pragma once
#include "platform/gl_window.h"

namespace platform {

std::unique_ptr<GlWindow> CreateSdlGlWindow(HWND hwnd, std::string* error);

}  // namespace platform
