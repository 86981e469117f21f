// The foreign top-level list: each window announced by the compositor gets a handle of ours;
// its state events keep what the calls read, and a change of the activated window is reported
// once the compositor says the window's state is complete (done).
#include "platform/wayland/toplevels.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

namespace platform::wayland {

namespace {

// Handles of listed windows: a range apart from our own forms'.
constexpr HWND kFirstToplevel = 0x58000001;

struct Toplevel {
  zwlr_foreign_toplevel_handle_v1* handle = nullptr;
  std::string title, appId;
  bool maximized = false, minimized = false, activated = false;
};

struct List {
  zwlr_foreign_toplevel_manager_v1* manager = nullptr;
  std::map<HWND, Toplevel> windows;
  HWND next = kFirstToplevel;
  HWND foreground = 0;
  void (*changed)(HWND) = nullptr;
};

List& L() {
  static auto* list = new List;  // lives for the whole process
  return *list;
}

HWND HwndOf(void* data) {
  return reinterpret_cast<HWND>(data);
}

Toplevel* Find(HWND hwnd) {
  auto it = L().windows.find(hwnd);
  return it == L().windows.end() ? nullptr : &it->second;
}

void SetForeground(HWND hwnd) {
  if (L().foreground == hwnd) return;
  L().foreground = hwnd;
  if (L().changed != nullptr) L().changed(hwnd);
}

void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
  if (Toplevel* t = Find(HwndOf(data))) t->title = title;
}
void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
  if (Toplevel* t = Find(HwndOf(data))) t->appId = appId;
}
void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* state) {
  Toplevel* t = Find(HwndOf(data));
  if (t == nullptr) return;
  const auto* states = static_cast<const std::uint32_t*>(state->data);
  const auto* end = states + state->size / sizeof(std::uint32_t);
  auto has = [&](std::uint32_t s) { return std::find(states, end, s) != end; };
  t->maximized = has(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED);
  t->minimized = has(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED);
  t->activated = has(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED);
}
void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
  const HWND hwnd = HwndOf(data);
  Toplevel* t = Find(hwnd);
  if (t == nullptr) return;
  if (t->activated)
    SetForeground(hwnd);
  else if (L().foreground == hwnd)
    SetForeground(0);
}
void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
  const HWND hwnd = HwndOf(data);
  L().windows.erase(hwnd);
  zwlr_foreign_toplevel_handle_v1_destroy(handle);
  if (L().foreground == hwnd) SetForeground(0);
}
void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {
    &OnTitle, &OnAppId, &OnOutput, &OnOutput, &OnState, &OnDone, &OnClosed, &OnParent};

void OnToplevel(void*, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
  const HWND hwnd = L().next++;
  L().windows[hwnd].handle = handle;
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener,
                                               reinterpret_cast<void*>(hwnd));
}
void OnFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {&OnToplevel, &OnFinished};

class ToplevelWindows final : public ShellWindowBackend {
 public:
  // Without a list, one of our forms is in front while it holds the keyboard.
  HWND GetForegroundWindow() override {
    if (!WatchToplevels()) {
      WatchSeat();
      return KeyboardForm();
    }
    return L().foreground;
  }
  bool SetForegroundWindow(HWND hwnd) override {
    Toplevel* t = Find(hwnd);
    WatchSeat();
    if (t == nullptr || BoundSeat() == nullptr) return false;
    zwlr_foreign_toplevel_handle_v1_activate(t->handle, BoundSeat());
    Flush();
    return true;
  }
  // Clients learn nothing of where windows lie: the window in front stands for the one under
  // any point.
  HWND WindowFromPoint(POINT) override { return GetForegroundWindow(); }
  HWND GetAncestor(HWND hwnd, std::uint32_t) override { return IsToplevel(hwnd) ? hwnd : 0; }
  std::string WindowText(HWND hwnd) override {
    const Toplevel* t = Find(hwnd);
    return t != nullptr ? t->title : std::string();
  }
  std::string ClassName(HWND hwnd) override {
    const Toplevel* t = Find(hwnd);
    return t != nullptr ? t->appId : std::string();
  }
  // No client is told another's process.
  ProcessIdentity ConfirmedOwnerOf(HWND) override { return {}; }
  // Panels and desktops are layer surfaces, never listed: any listed window is a program's.
  bool IsSessionWindow(HWND hwnd) override { return !IsToplevel(hwnd); }
  bool ShowWindow(HWND hwnd, int command) override {
    Toplevel* t = Find(hwnd);
    if (t == nullptr) return false;
    switch (command) {
      case SW_SHOWMINIMIZED:
        zwlr_foreign_toplevel_handle_v1_set_minimized(t->handle);
        break;
      case SW_SHOWMAXIMIZED:
        if (t->maximized)
          zwlr_foreign_toplevel_handle_v1_unset_maximized(t->handle);
        else
          zwlr_foreign_toplevel_handle_v1_set_maximized(t->handle);
        break;
      case SW_RESTORE:
        if (t->minimized) zwlr_foreign_toplevel_handle_v1_unset_minimized(t->handle);
        if (t->maximized) zwlr_foreign_toplevel_handle_v1_unset_maximized(t->handle);
        break;
      default:
        return false;
    }
    Flush();
    return true;
  }
  bool IsZoomed(HWND hwnd) override {
    const Toplevel* t = Find(hwnd);
    return t != nullptr && t->maximized;
  }
  bool IsIconic(HWND hwnd) override {
    const Toplevel* t = Find(hwnd);
    return t != nullptr && t->minimized;
  }
  bool RequestClose(HWND hwnd, std::uint32_t) override {
    Toplevel* t = Find(hwnd);
    if (t == nullptr) return false;
    zwlr_foreign_toplevel_handle_v1_close(t->handle);
    Flush();
    return true;
  }
  // Pop-ups are not top-levels: every listed window is an ordinary one.
  WindowRole RoleOf(HWND) override { return WindowRole::Ordinary; }
};

}  // namespace

ShellWindowBackend& WaylandShellWindows() {
  static auto* backend = new ToplevelWindows;
  return *backend;
}

bool WatchToplevels() {
  List& l = L();
  if (l.manager != nullptr) return true;
  const Globals& g = Session();
  if (g.toplevelManagerName == 0) return false;
  l.manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
      g.registry, g.toplevelManagerName, &zwlr_foreign_toplevel_manager_v1_interface,
      std::min<std::uint32_t>(g.toplevelManagerVersion, 3)));
  zwlr_foreign_toplevel_manager_v1_add_listener(l.manager, &kManagerListener, nullptr);
  // The windows there are now, with their states.
  Roundtrip();
  return true;
}

void OnForegroundChange(void (*changed)(HWND hwnd)) {
  L().changed = changed;
}

bool IsToplevel(HWND hwnd) {
  return Find(hwnd) != nullptr;
}

}  // namespace platform::wayland
