// Other programs' windows in a KDE Plasma session, through KWin's window list (offered only to
// a program its installed desktop file names): titles, application ids, pids, states,
// geometry and stacking; the active one is the window in front; activate, close, maximise and
// minimise by request, moving and sizing by KWin's interactive move and resize driven with
// the fake pointer.
#pragma once
#include <cstdint>

#include "platform/shell_windows.h"

namespace platform::wayland {

// The shell-window calls over the listed windows.
ShellWindowBackend& PlasmaShellWindows();
// Starts the list (once); false where KWin offers none.
bool WatchPlasmaWindows();
// Called when another window becomes the active one (0: none, or one of ours).
void OnPlasmaForegroundChange(void (*changed)(HWND hwnd));
bool IsPlasmaWindow(HWND hwnd);
// Activates the topmost shown window that is not a panel or the desktop; false when there is
// none or no list.
bool ActivateTopPlasmaWindow();
// The window's frame in the compositor's space; false for a window not listed.
bool PlasmaWindowRect(HWND hwnd, RECT* rect);
// WS_THICKFRAME, WS_MAXIMIZEBOX and WS_MINIMIZEBOX as the window allows them.
std::int32_t PlasmaWindowStyle(HWND hwnd);
// Moves (or, with another size, sizes) the window's frame: KWin's interactive move (resize)
// starts with the pointer at the frame's centre (bottom-right corner) and the pointer then
// moves by the change; a quiet quarter of a second, or other input, ends it.
bool MovePlasmaWindow(HWND hwnd, int x, int y, int width, int height);

}  // namespace platform::wayland
