// KWin's window list: each window the compositor announces gets a handle of ours and keeps
// what its events say (title, application id, pid, state flags, frame); the stacking order
// gives the window under a point; the active window is reported as the foreground once its
// first state has come. Our own forms (this process's windows of application id "tarvel")
// are not listed.
#include "platform/wayland/plasma_windows.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plasma-window-management-client.h"
#include "platform/wayland/kwin_input.h"
#include "platform/wayland/wayland_forms.h"
#include "platform/wayland/wayland_session.h"
#include "platform/windows.h"

namespace platform::wayland {

namespace {

// Handles of listed windows: a range apart from our forms' and the wlroots list's.
constexpr HWND kFirstPlasmaWindow = 0x5C000001;

struct Window {
  org_kde_plasma_window* window = nullptr;
  std::string uuid, title, appId;
  std::uint32_t pid = 0;
  std::uint32_t state = 0;
  RECT frame{};
  bool hasFrame = false;
  bool ready = false;  // its initial state came
};

struct List {
  org_kde_plasma_window_management* manager = nullptr;
  std::uint32_t version = 0;
  std::map<HWND, Window> windows;
  std::vector<std::string> stacking;  // uuids, bottom first
  HWND next = kFirstPlasmaWindow;
  HWND foreground = 0;
  void (*changed)(HWND) = nullptr;
  // The window of the last interactive move or resize, and which it was.
  HWND dragged = 0;
  bool sizing = false;
};

List& L() {
  static auto* list = new List;  // lives for the whole process
  return *list;
}

HWND HwndOf(void* data) {
  return reinterpret_cast<HWND>(data);
}

bool IsOurs(const Window& w) {
  return w.pid == static_cast<std::uint32_t>(getpid()) && w.appId == "tarvel";
}

// A listed window that is not one of our forms, nullptr for anything else.
Window* Find(HWND hwnd) {
  auto it = L().windows.find(hwnd);
  return it == L().windows.end() || IsOurs(it->second) ? nullptr : &it->second;
}

bool Has(const Window& w, std::uint32_t flag) {
  return (w.state & flag) != 0;
}

// The active window, ours counting as the main form.
void UpdateForeground() {
  HWND active = 0;
  for (auto& [hwnd, w] : L().windows) {
    if (!w.ready || !Has(w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE)) continue;
    active = IsOurs(w) ? MainForm() : hwnd;
  }
  if (active == L().foreground) return;
  L().foreground = active;
  if (L().changed != nullptr) L().changed(active);
}

void OnTitle(void* data, org_kde_plasma_window*, const char* title) {
  L().windows[HwndOf(data)].title = title;
}
void OnAppId(void* data, org_kde_plasma_window*, const char* appId) {
  L().windows[HwndOf(data)].appId = appId;
}
void OnState(void* data, org_kde_plasma_window*, std::uint32_t flags) {
  L().windows[HwndOf(data)].state = flags;
  if (L().windows[HwndOf(data)].ready) UpdateForeground();
}
void OnDesktop(void*, org_kde_plasma_window*, std::int32_t) {}
void OnIconName(void*, org_kde_plasma_window*, const char*) {}
void OnUnmapped(void* data, org_kde_plasma_window* window) {
  L().windows.erase(HwndOf(data));
  org_kde_plasma_window_destroy(window);
  UpdateForeground();
}
void OnInitialState(void* data, org_kde_plasma_window*) {
  L().windows[HwndOf(data)].ready = true;
  UpdateForeground();
}
void OnParent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
void OnGeometry(void* data, org_kde_plasma_window*, std::int32_t x, std::int32_t y,
                std::uint32_t width, std::uint32_t height) {
  Window& w = L().windows[HwndOf(data)];
  w.frame = RECT{x, y, x + static_cast<std::int32_t>(width), y + static_cast<std::int32_t>(height)};
  w.hasFrame = true;
}
void OnIcon(void*, org_kde_plasma_window*) {}
void OnPid(void* data, org_kde_plasma_window*, std::uint32_t pid) {
  L().windows[HwndOf(data)].pid = pid;
}
void OnText(void*, org_kde_plasma_window*, const char*) {}
void OnMenu(void*, org_kde_plasma_window*, const char*, const char*) {}

const org_kde_plasma_window_listener kWindowListener = {
    &OnTitle,        &OnAppId,  &OnState,    &OnDesktop, &OnIconName, &OnUnmapped,
    &OnInitialState, &OnParent, &OnGeometry, &OnIcon,    &OnPid,      &OnText,
    &OnText,         &OnMenu,   &OnText,     &OnText,    &OnText};

void Add(org_kde_plasma_window* window, const std::string& uuid) {
  const HWND hwnd = L().next++;
  Window& w = L().windows[hwnd];
  w.window = window;
  w.uuid = uuid;
  org_kde_plasma_window_add_listener(window, &kWindowListener, reinterpret_cast<void*>(hwnd));
}

void OnShowDesktop(void*, org_kde_plasma_window_management*, std::uint32_t) {}
// Before version 13 windows come by their number only.
void OnWindow(void*, org_kde_plasma_window_management* manager, std::uint32_t id) {
  if (L().version < ORG_KDE_PLASMA_WINDOW_MANAGEMENT_WINDOW_WITH_UUID_SINCE_VERSION)
    Add(org_kde_plasma_window_management_get_window(manager, id), std::to_string(id));
}
void OnStacking(void*, org_kde_plasma_window_management*, wl_array*) {}
void OnStackingUuids(void*, org_kde_plasma_window_management*, const char* uuids) {
  L().stacking.clear();
  std::istringstream in(uuids);
  for (std::string uuid; std::getline(in, uuid, ';');) L().stacking.push_back(uuid);
}
void OnWindowWithUuid(void*, org_kde_plasma_window_management* manager, std::uint32_t,
                      const char* uuid) {
  Add(org_kde_plasma_window_management_get_window_by_uuid(manager, uuid), uuid);
}

const org_kde_plasma_window_management_listener kManagerListener = {
    &OnShowDesktop, &OnWindow, &OnStacking, &OnStackingUuids, &OnWindowWithUuid};

void SetState(Window& w, std::uint32_t flag, bool on) {
  org_kde_plasma_window_set_state(w.window, flag, on ? flag : 0);
  Flush();
}

class PlasmaWindows final : public ShellWindowBackend {
 public:
  HWND GetForegroundWindow() override {
    WatchPlasmaWindows();
    return L().foreground;
  }
  bool SetForegroundWindow(HWND hwnd) override {
    Window* w = Find(hwnd);
    if (w == nullptr) return false;
    SetState(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE, true);
    return true;
  }
  // The topmost shown window whose frame holds the point; the one in front where KWin gives
  // no stacking order.
  HWND WindowFromPoint(POINT point) override {
    WatchPlasmaWindows();
    for (auto uuid = L().stacking.rbegin(); uuid != L().stacking.rend(); ++uuid) {
      for (auto& [hwnd, w] : L().windows) {
        if (w.uuid != *uuid || !w.hasFrame ||
            Has(w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED))
          continue;
        const RECT& f = w.frame;
        if (point.x >= f.left && point.x < f.right && point.y >= f.top && point.y < f.bottom)
          return Find(hwnd) != nullptr ? hwnd : MainForm();
      }
    }
    return L().stacking.empty() ? L().foreground : 0;
  }
  HWND GetAncestor(HWND hwnd, std::uint32_t) override { return IsPlasmaWindow(hwnd) ? hwnd : 0; }
  std::string WindowText(HWND hwnd) override {
    const Window* w = Find(hwnd);
    return w != nullptr ? w->title : std::string();
  }
  std::string ClassName(HWND hwnd) override {
    const Window* w = Find(hwnd);
    return w != nullptr ? w->appId : std::string();
  }
  // KWin's pid of an X client is the one the client claims: no process is ended by it.
  ProcessIdentity ConfirmedOwnerOf(HWND) override { return {}; }
  // Panels, the desktop and on-screen displays are not closeable or skip the task bar.
  bool IsSessionWindow(HWND hwnd) override {
    const Window* w = Find(hwnd);
    return w == nullptr || !Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_CLOSEABLE) ||
           Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_SKIPTASKBAR);
  }
  bool ShowWindow(HWND hwnd, int command) override {
    Window* w = Find(hwnd);
    if (w == nullptr) return false;
    switch (command) {
      case SW_SHOWMINIMIZED:
        SetState(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED, true);
        return true;
      case SW_SHOWMAXIMIZED:
        SetState(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZED,
                 !Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZED));
        return true;
      case SW_RESTORE:
        if (Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED))
          SetState(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED, false);
        if (Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZED))
          SetState(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZED, false);
        return true;
      default:
        return false;
    }
  }
  bool IsZoomed(HWND hwnd) override {
    const Window* w = Find(hwnd);
    return w != nullptr && Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZED);
  }
  bool IsIconic(HWND hwnd) override {
    const Window* w = Find(hwnd);
    return w != nullptr && Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED);
  }
  bool RequestClose(HWND hwnd, std::uint32_t) override {
    Window* w = Find(hwnd);
    if (w == nullptr) return false;
    org_kde_plasma_window_close(w->window);
    Flush();
    return true;
  }
  WindowRole RoleOf(HWND hwnd) override {
    const Window* w = Find(hwnd);
    return w != nullptr && ProgramReadsGamepad(w->pid) ? WindowRole::GamepadProgram
                                                       : WindowRole::Ordinary;
  }
};

}  // namespace

ShellWindowBackend& PlasmaShellWindows() {
  static auto* backend = new PlasmaWindows;
  return *backend;
}

bool WatchPlasmaWindows() {
  List& l = L();
  if (l.manager != nullptr) return true;
  const Globals& g = Session();
  if (g.plasmaWindowsName == 0) return false;
  l.version = std::min<std::uint32_t>(g.plasmaWindowsVersion, 16);
  l.manager = static_cast<org_kde_plasma_window_management*>(wl_registry_bind(
      g.registry, g.plasmaWindowsName, &org_kde_plasma_window_management_interface, l.version));
  org_kde_plasma_window_management_add_listener(l.manager, &kManagerListener, nullptr);
  // The windows there are now, then their first states.
  Roundtrip();
  Roundtrip();
  return true;
}

void OnPlasmaForegroundChange(void (*changed)(HWND hwnd)) {
  L().changed = changed;
}

bool IsPlasmaWindow(HWND hwnd) {
  return Find(hwnd) != nullptr;
}

bool ActivateTopPlasmaWindow() {
  if (L().manager == nullptr) return false;
  for (auto uuid = L().stacking.rbegin(); uuid != L().stacking.rend(); ++uuid) {
    for (auto& [hwnd, w] : L().windows) {
      if (w.uuid != *uuid || !w.ready || IsOurs(w) ||
          Has(w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED) ||
          PlasmaShellWindows().IsSessionWindow(hwnd))
        continue;
      SetState(w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE, true);
      return true;
    }
  }
  return false;
}

bool PlasmaWindowRect(HWND hwnd, RECT* rect) {
  const Window* w = Find(hwnd);
  if (w == nullptr || !w->hasFrame) return false;
  *rect = w->frame;
  return true;
}

std::int32_t PlasmaWindowStyle(HWND hwnd) {
  const Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  std::int32_t style = 0;
  if (Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_RESIZABLE)) style |= WS_THICKFRAME;
  if (Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZABLE)) style |= WS_MAXIMIZEBOX;
  if (Has(*w, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZABLE)) style |= WS_MINIMIZEBOX;
  return style;
}

bool MovePlasmaWindow(HWND hwnd, int x, int y, int width, int height) {
  Window* w = Find(hwnd);
  if (w == nullptr || !w->hasFrame || L().version < 3) return false;
  const RECT& f = w->frame;
  const int dw = width - (f.right - f.left), dh = height - (f.bottom - f.top);
  const bool sizing = dw != 0 || dh != 0;
  if (!Has(*w, sizing ? ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_RESIZABLE
                      : ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MOVABLE))
    return false;
  // A running move or resize of the window goes on; otherwise KWin starts one with the
  // pointer at the frame's centre (move) or its bottom-right corner (resize), once the one
  // running has ended (else the pointer's jump would move the window).
  if (!InteractiveRunning() || L().dragged != hwnd || L().sizing != sizing) {
    EndInteractive();
    if (sizing) {
      org_kde_plasma_window_request_resize(w->window);
      BeginInteractive(POINT{f.right, f.bottom});
    } else {
      org_kde_plasma_window_request_move(w->window);
      BeginInteractive(POINT{(f.left + f.right) / 2, (f.top + f.bottom) / 2});
    }
    L().dragged = hwnd;
    L().sizing = sizing;
  }
  if (sizing)
    DriveInteractive(dw, dh);
  else
    DriveInteractive(x - f.left, y - f.top);
  return true;
}

}  // namespace platform::wayland
