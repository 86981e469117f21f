// The program's own SDL windows: SDL video started once, and each window known by its HWND
// (its X11 window id), so that the X11 session's GL window (platform/x11/sdl_gl_window.h) can put
// a context on the window the forms hand over.
#pragma once
#include <functional>

#include "platform/types.h"

// SDL's own types, declared as SDL declares them, so that users of the interface need not see SDL.
struct SDL_Window;
union SDL_Event;

namespace platform {

// Starts SDL's video subsystem once (on X11); false when no display can be opened.
bool EnsureSdlVideo();
// Records an SDL window (created with SDL_WINDOW_OPENGL) and returns its HWND, 0 on failure.
HWND RegisterSdlWindow(SDL_Window* window);
void UnregisterSdlWindow(HWND hwnd);
// The SDL window behind an HWND of ours, or nullptr.
SDL_Window* SdlWindowOf(HWND hwnd);

// Observers of the SDL events the forms' pump takes from SDL's queue (controllers, wheel,
// windows): each sees every event before the form it belongs to handles it.
void AddSdlEventObserver(std::function<void(const SDL_Event&)> observer);
// Calls every observer with the event (the forms' pump does this for each event).
void NotifySdlEventObservers(const SDL_Event& event);

}  // namespace platform
