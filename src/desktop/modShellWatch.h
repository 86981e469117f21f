// Shell and foreground watching: the identities of the windows the gamepad must never act on
// (the desktop, the panel, the sibling programs, the root), the classification of the window
// in front that gates simulated input (SimulateInput, PointerFrozen), and small style and
// geometry queries of other windows.
// Needs: platform windows, shell windows; the main form's shared flags (core/shared_state.h).
//
// The window in front, by its role (platform::GetWindowRole), sets the gates so:
//
//   | window in front                                | SimulateInput | PointerFrozen |
//   |------------------------------------------------|---------------|---------------|
//   | an ordinary application window                 | on            | off           |
//   | a shell pop-up: menu, combo, notification,     | on            | on            |
//   |   tooltip, on-screen display                   |               |               |
//   | a shell pop-up that shows the volume           | on            | off           |
//   | a program that reads a gamepad itself (holds a | off (and the  | off           |
//   |   joystick, hidraw or uhid node of one open)   | Back button   |               |
//   |                                                | counts as up) |               |
#pragma once
#include <cstdint>
#include <string>

#include "platform/shell_windows.h"
#include "platform/types.h"

namespace desktop {

struct WindowInfo {
  std::string Text;
  std::string ClassName;
};

// Identities of the desktop's own windows and of the sibling programs; 0 when absent.
platform::HWND FindShellDesktop();                // "Progman", "Program Manager"
platform::HWND FindAnyShellDesktop();             // "Progman", any caption
platform::HWND FindTaskbar(const char* caption);  // "Shell_TrayWnd" (nullptr: any)
platform::HWND FindDesktopWorker();               // "WorkerW"
platform::HWND FindLauncherSibling();             // "Tarvel Launcher"
platform::HWND FindWallpaperSibling();            // "Tarvel Wallpaper"
platform::HWND FindStartMenuSibling();            // "Start Menu"

// The window plays one of the shell's special roles (any role but an ordinary window).
bool IsModernWindow(platform::HWND w);
// The title and the class, each only when asked for (260 characters at most).
WindowInfo GetWindowInfo(platform::HWND w, bool wantText, bool wantClass);
std::string GetWindowTitle(platform::HWND w);
// Sets SimulateInput and PointerFrozen from the window (not a window: the one in front), by
// the table above.
void ClassifyForeground(platform::HWND w);
// Opens the gates, then brings the panel and then the desktop (else the root) to the front.
void ReturnToDesktop();
// Adds WS_EX_NOACTIVATE to the window's extended style and returns the style before; 0 and
// no change when the style has it already.
std::int32_t SetStyleNoActivate(platform::HWND hWnd);
// The window in front plays a shell role / is a program that reads a gamepad itself.
bool IsShellAppForeground();
bool IsAppFrameForeground();
// The top-level client window under the point, 0 when none.
platform::HWND TopWindowAtPoint(platform::POINT point);
// The window may be resized / maximised / minimised; false when that cannot be read.
bool HasSizingBorder(platform::HWND w);
bool HasMaximizeBox(platform::HWND w);
bool HasMinimizeBox(platform::HWND w);
int VirtualScreenWidth();
int VirtualScreenHeight();

}  // namespace desktop
