// GL contexts on the program's Wayland surfaces through EGL (wayland-egl).
#pragma once
#include "platform/gl_window.h"

namespace platform::wayland {

std::unique_ptr<GlWindow> CreateEglWindow(HWND hwnd, std::string* error);

}  // namespace platform::wayland
