// Monitors, windows and observation hooks in a Wayland session: the output the compositor
// announced, our own forms, the keys of our surfaces. Other programs' windows and the foreground
// are beyond what the session offers.
#include "platform/wayland/wayland_backends.h"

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
  bool IsWindow(HWND hwnd) override { return SurfaceOf(hwnd) != nullptr; }
  HWND GetDesktopWindow() override { return 0; }
  HWND FindWindowA(const char*, const char*) override { return 0; }
  bool GetWindowRect(HWND hwnd, RECT* rect) override {
    int w = 0, h = 0;
    if (!SizeOf(hwnd, &w, &h)) return false;
    *rect = RECT{0, 0, w, h};
    return true;
  }
  std::int32_t GetWindowLongA(HWND, int) override { return 0; }
  // Our surfaces take the keyboard only as the compositor's focus rules give it.
  std::int32_t SetWindowLongA(HWND, int, std::int32_t) override { return 0; }
  // The compositor places and stacks our surfaces (the world fills the area panels leave).
  bool MoveWindow(HWND hwnd, int, int, int, int, bool) override { return IsWindow(hwnd); }
  bool SetWindowPos(HWND hwnd, HWND, int, int, int, int, std::uint32_t) override {
    return IsWindow(hwnd);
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
  bool StartForeground() override { return false; }
  void StopForeground() override {}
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

}  // namespace platform::wayland
