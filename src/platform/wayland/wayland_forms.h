// The program's forms on Wayland: the main form is a layer surface at the bottom of the
// desktop filling the area panels leave (an ordinary full-screen top-level where the
// compositor has no layer shell), the splash a small centred surface; pictures are painted
// into shared-memory buffers, the main form's picture comes from GL.
#pragma once
#include <wayland-client.h>

#include <optional>

#include "platform/forms.h"

namespace platform::wayland {

FormBackend& WaylandForms();

// The surface of one of our forms; nullptr for any other window.
wl_surface* SurfaceOf(HWND hwnd);
// The form's size in pixels as the compositor last configured it.
bool SizeOf(HWND hwnd, int* width, int* height);
// The form a surface belongs to, 0 for none.
HWND FormOf(wl_surface* surface);
// A copy of the form's events (a handler may destroy the form).
std::optional<FormEvents> EventsOf(HWND hwnd);
// The main form, 0 while there is none.
HWND MainForm();
// The main form's surface gives up the keyboard (to what was just started); a click gives it
// back. Nothing happens where there is no main form on a layer surface.
void LetKeyboardGo();
// A GL frame is about to be committed to the form's surface: its callback is asked for with it,
// and the form wants no further frame until the compositor sends it (FrameWanted).
void Presenting(HWND hwnd);

}  // namespace platform::wayland
