// Other programs' top-level windows as the desktop control reads and changes them, beyond
// platform/windows.h: the foreground, the window under a point and its top-level ancestor,
// titles and classes, the owning process, the show state, the close request, and the role a
// window plays for the shell. Back ends: x11 (EWMH, ICCCM and XRes on the platform's X11
// connection), wayland (the foreign-toplevel list) and fake
// (platform/fake/fake_shell_windows.h).
#pragma once
#include <cstdint>
#include <string>

#include "platform/processes.h"
#include "platform/types.h"

namespace platform {

inline constexpr std::uint32_t GA_ROOT = 2;

inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_RESTORE = 9;

inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t SMTO_ABORTIFHUNG = 0x0002;

// What a window is to the shell, for the gates of simulated input.
enum class WindowRole {
  Ordinary,        // any application window
  ShellPopup,      // a menu, notification, tooltip or on-screen display, or the panel's pop-up
  VolumeDisplay,   // a shell pop-up that shows the volume
  GamepadProgram,  // a window of another program that reads a gamepad itself
};

class ShellWindowBackend {
 public:
  virtual ~ShellWindowBackend() = default;
  virtual HWND GetForegroundWindow() = 0;
  virtual bool SetForegroundWindow(HWND hwnd) = 0;
  virtual HWND WindowFromPoint(POINT point) = 0;
  virtual HWND GetAncestor(HWND hwnd, std::uint32_t flags) = 0;
  virtual std::string WindowText(HWND hwnd) = 0;
  virtual std::string ClassName(HWND hwnd) = 0;
  virtual ProcessIdentity ConfirmedOwnerOf(HWND hwnd) = 0;
  virtual bool IsSessionWindow(HWND hwnd) = 0;
  virtual bool ShowWindow(HWND hwnd, int command) = 0;
  virtual bool IsZoomed(HWND hwnd) = 0;
  virtual bool IsIconic(HWND hwnd) = 0;
  virtual bool RequestClose(HWND hwnd, std::uint32_t timeoutMs) = 0;
  virtual WindowRole RoleOf(HWND hwnd) = 0;
};

ShellWindowBackend& ShellWindows();

// The active window, 0 when none.
HWND GetForegroundWindow();
// Asks the window manager to activate the window; false when it is not a client window.
bool SetForegroundWindow(HWND hwnd);
// The deepest window under the point (the root where no window is).
HWND WindowFromPoint(POINT point);
// GA_ROOT: the top-level client window that holds hwnd (the root stays the root); 0 for other
// flags or a window that is gone.
HWND GetAncestor(HWND hwnd, std::uint32_t flags);
// The title (_NET_WM_NAME, else WM_NAME) / the WM_CLASS class, copied into buffer (at most
// maxCount - 1 bytes and a terminating zero); the number of bytes copied.
int GetWindowTextA(HWND hwnd, char* buffer, int maxCount);
int GetClassNameA(HWND hwnd, char* buffer, int maxCount);
// The process that owns the window, only when the X server and the client agree on it: the
// server knows the pid (local clients), the window's _NET_WM_PID (where set) names the same
// one, its WM_CLIENT_MACHINE names this host, the process is the calling user's in every user
// id and itself holds a connection to this X server; the same process (start time) throughout
// the checks. None (processId 0) otherwise, for a session window (below), and always while this
// program runs as root.
ProcessIdentity GetWindowThreadProcessId(HWND hwnd);
// Ends at once (SIGKILL) the owner that GetWindowThreadProcessId confirmed, race-free: the
// process is pinned (a pidfd), then the window must still exist and GetWindowThreadProcessId
// must give the same process with the same start time; only then is it signalled, through the
// pidfd. False when nothing was signalled.
bool TerminateWindowProcess(HWND hwnd, const ProcessIdentity& owner);
// A window of the desktop session itself, which closing never touches: the root, a window
// that is gone, override-redirect or not managed by the window manager, a dock or desktop
// window, and any window of the window manager, of the program of a dock or desktop window,
// or of the X server.
bool IsSessionWindow(HWND hwnd);
// SW_SHOWMINIMIZED iconifies, SW_SHOWMAXIMIZED maximises both ways, SW_RESTORE undoes either.
bool ShowWindow(HWND hwnd, int command);
bool IsZoomed(HWND hwnd);
bool IsIconic(HWND hwnd);
// WM_CLOSE alone: the window manager's close request (WM_DELETE_WINDOW, else
// _NET_CLOSE_WINDOW); with SMTO_ABORTIFHUNG a window that does not answer within timeoutMs
// counts as hung. The request is delivered without waiting (X gives it no answer), so it
// never blocks; nonzero when it was delivered.
std::intptr_t SendMessageTimeoutA(HWND hwnd, std::uint32_t msg, std::uintptr_t wParam,
                                  std::intptr_t lParam, std::uint32_t flags,
                                  std::uint32_t timeoutMs, std::uintptr_t* result);
WindowRole GetWindowRole(HWND hwnd);

// Another process of the calling user's that holds a game controller's device node open.
bool ProgramReadsGamepad(std::uint32_t pid);
// Tests: the device folder (empty: /dev) and the device model's folder (empty: /sys) that
// tell which open files are game controllers.
void UseDeviceFolders(const std::string& dev, const std::string& sys);
// Tests: forgets the cached roles (the X server hands a closed client's window ids to the next
// client, whose windows would otherwise inherit roles for up to a second).
void ForgetWindowRoles();

}  // namespace platform
