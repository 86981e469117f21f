// Other programs' top-level windows in a Wayland session, where the compositor lists them (the
// wlroots ones): their titles, application ids and states, the activated one as the window in
// front, and the requests a window list may make (activate, close, maximise, minimise).
#pragma once
#include "platform/shell_windows.h"

namespace platform::wayland {

// The shell-window calls over the listed windows; every call fails where nothing is listed.
ShellWindowBackend& WaylandShellWindows();
// Starts the list (once); false where the compositor offers none.
bool WatchToplevels();
// Called when another window becomes the activated one (0: none is).
void OnForegroundChange(void (*changed)(HWND hwnd));
// True for a listed window.
bool IsToplevel(HWND hwnd);

}  // namespace platform::wayland
