// Monitors, windows and observation hooks in a Wayland session: the output the compositor
// announced, our own forms and the compositor's list of other windows, the keys of our
// surfaces and the activated window of that list. Other programs' windows and the foreground
// are beyond what the session offers. The session: the display's lock beside the
// compositor's socket.
#include "platform/wayland/wayland_backends.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <wayland-client.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/display_lock.h"
#include "platform/loop.h"
#include "platform/wayland/plasma_windows.h"
#include "platform/wayland/toplevels.h"
#include "platform/wayland/wayland_forms.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"

namespace platform::wayland {

namespace {

RECT OutputRect() {
  const Output& o = Session().outputInfo;
  return RECT{o.x, o.y, o.x + o.width, o.y + o.height};
}

class MonitorsOfOutput final : public MonitorBackend {
 public:
  // The compositor does not say which output is primary nor where panels are: the first
  // output, whose work area is the size the compositor gave the world's surface.
  std::vector<MonitorRecord> Monitors() override {
    if (Session().output == nullptr) return {};
    MonitorRecord m;
    m.bounds = OutputRect();
    m.work = m.bounds;
    int w = 0, h = 0;
    if (SizeOf(MainForm(), &w, &h)) {
      m.work.right = m.work.left + w;
      m.work.bottom = m.work.top + h;
    }
    m.primary = true;
    return {m};
  }
};

class OwnWindows final : public WindowBackend {
 public:
  bool IsWindow(HWND hwnd) override {
    return SurfaceOf(hwnd) != nullptr || IsToplevel(hwnd) || IsPlasmaWindow(hwnd);
  }
  HWND GetDesktopWindow() override { return 0; }
  HWND FindWindowA(const char*, const char*) override { return 0; }
  bool GetWindowRect(HWND hwnd, RECT* rect) override {
    if (PlasmaWindowRect(hwnd, rect)) return true;
    int w = 0, h = 0;
    if (!SizeOf(hwnd, &w, &h)) return false;
    *rect = RECT{0, 0, w, h};
    return true;
  }
  // Windows of the wlroots list can be asked to maximise and minimise, never sized; KWin's
  // list says what each window allows.
  std::int32_t GetWindowLongA(HWND hwnd, int index) override {
    if (index != GWL_STYLE) return 0;
    if (IsPlasmaWindow(hwnd)) return PlasmaWindowStyle(hwnd);
    return IsToplevel(hwnd) ? WS_MAXIMIZEBOX | WS_MINIMIZEBOX : 0;
  }
  // Our surfaces take the keyboard only as the compositor's focus rules give it.
  std::int32_t SetWindowLongA(HWND, int, std::int32_t) override { return 0; }
  // The compositor places and stacks our surfaces (the world fills the area panels leave).
  // Other programs' windows move and size only through KWin's list, and are never restacked.
  bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool) override {
    return SurfaceOf(hwnd) != nullptr || MovePlasmaWindow(hwnd, x, y, width, height);
  }
  bool SetWindowPos(HWND hwnd, HWND, int, int, int, int, std::uint32_t) override {
    return SurfaceOf(hwnd) != nullptr;
  }
  int GetSystemMetrics(int index) override {
    const RECT r = OutputRect();
    switch (index) {
      case SM_CXSCREEN:
      case SM_CXVIRTUALSCREEN:
        return r.right - r.left;
      case SM_CYSCREEN:
      case SM_CYVIRTUALSCREEN:
        return r.bottom - r.top;
      case SM_XVIRTUALSCREEN:
        return r.left;
      case SM_YVIRTUALSCREEN:
        return r.top;
      default:
        return 0;
    }
  }
};

class SurfaceHooks final : public HookBackend {
 public:
  // Keys arrive through our surfaces' keyboard, which the seat delivers to the hooks.
  bool StartKeys() override {
    WatchSeat();
    return true;
  }
  void StopKeys() override {}
  // The activated window of the compositor's window list is the window in front.
  bool StartForeground() override {
    if (WatchToplevels()) {
      OnForegroundChange(&Deliver);
      return true;
    }
    if (!WatchPlasmaWindows()) return false;
    OnPlasmaForegroundChange(&Deliver);
    return true;
  }
  void StopForeground() override {
    OnForegroundChange(nullptr);
    OnPlasmaForegroundChange(nullptr);
  }

 private:
  static void Deliver(HWND hwnd) {
    if (hwnd != 0) DeliverWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd, GetTickCount());
  }
};

// The path of the compositor's socket this connection reached, as the kernel names its peer
// (whatever WAYLAND_DISPLAY and XDG_RUNTIME_DIR say); empty when unknown.
std::string CompositorSocketPath() {
  if (Session().display == nullptr) return "";
  sockaddr_un peer{};
  socklen_t size = sizeof peer;
  if (getpeername(wl_display_get_fd(Session().display), reinterpret_cast<sockaddr*>(&peer),
                  &size) != 0 ||
      peer.sun_family != AF_UNIX || size <= offsetof(sockaddr_un, sun_path) ||
      peer.sun_path[0] == '\0')
    return "";
  return std::string(peer.sun_path, strnlen(peer.sun_path, sizeof peer.sun_path));
}

// The display's lock beside the compositor's socket, in the session's folder. A compositor's
// virtual input devices belong to the client that made them and go with it: nothing a dead
// program held stays held.
class CompositorSession final : public SessionBackend {
 public:
  DisplayClaim ClaimDisplay() override { return LockBesideSocket(CompositorSocketPath()); }
  void ReleaseHeldSimulatedInput() override {}
  std::string SessionNotice() override {
    return DesktopControl() && !WindowMoves() ? "No window moves" : "";
  }
  std::string DesktopControlNotice() override {
    return DesktopControl() ? "" : "No desktop control";
  }
  // The world's surface holds the keyboard while the world is active. KWin's layer shell (before
  // version 4) cannot be told to take it away: the window on top is activated instead.
  void WorldPaused() override {
    LetKeyboardGo();
    if (KeyboardForm() != 0 && KeyboardForm() == MainForm()) ActivateTopPlasmaWindow();
  }
  void BeforeExit() override { ReleaseSimulatedInput(); }
  bool SimulatedInputOffered() override {
    return (Session().virtualPointers != nullptr && Session().virtualKeyboards != nullptr) ||
           Session().fakeInput != nullptr;
  }
};

}  // namespace

MonitorBackend& WaylandMonitors() {
  static auto* backend = new MonitorsOfOutput;
  return *backend;
}
WindowBackend& WaylandWindows() {
  static auto* backend = new OwnWindows;
  return *backend;
}
HookBackend& WaylandHooks() {
  static auto* backend = new SurfaceHooks;
  return *backend;
}
SessionBackend& WaylandSession() {
  static auto* backend = new CompositorSession;
  return *backend;
}

}  // namespace platform::wayland
