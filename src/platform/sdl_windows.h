// The program's own SDL windows: SDL video started once, and each window known by its HWND
// (its X11 window id), so that the graphics layer can put a GL context on the window the
// platform hands over.
#pragma once
#include <SDL.h>

#include "platform/types.h"

namespace platform {

// Starts SDL's video subsystem once (on X11); false when no display can be opened.
bool EnsureSdlVideo();
// Records an SDL window (created with SDL_WINDOW_OPENGL) and returns its HWND, 0 on failure.
HWND RegisterSdlWindow(SDL_Window* window);
void UnregisterSdlWindow(HWND hwnd);
// The SDL window behind an HWND of ours, or nullptr.
SDL_Window* SdlWindowOf(HWND hwnd);

}  // namespace platform
