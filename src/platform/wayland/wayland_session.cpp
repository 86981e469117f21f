// The Wayland connection: chosen at start, its registry's globals bound, its events read and
// dispatched on the message loop.
#include "platform/wayland/wayland_session.h"

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fake-input-client.h"
#include "platform/loop.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace platform::wayland {

namespace {

struct State {
  Globals globals;
  std::vector<std::function<void()>> lostHandlers;
  bool failed = false;
};

State& S() {
  static auto* state = new State;  // lives for the whole process
  return *state;
}

void OnPing(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {&OnPing};

void OnOutputGeometry(void*, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                      std::int32_t, const char*, const char*, std::int32_t) {
  S().globals.outputInfo.x = x;
  S().globals.outputInfo.y = y;
}
void OnOutputMode(void*, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                  std::int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  S().globals.outputInfo.width = width;
  S().globals.outputInfo.height = height;
}
void OnOutputDone(void*, wl_output*) {}
void OnOutputScale(void*, wl_output*, std::int32_t) {}
// Names and descriptions come with later output versions, which are not bound.
const wl_output_listener kOutputListener = {&OnOutputGeometry, &OnOutputMode, &OnOutputDone,
                                            &OnOutputScale,    nullptr,       nullptr};

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  const std::uint32_t version = offered < wanted ? offered : wanted;
  return static_cast<T*>(wl_registry_bind(registry, name, interface, version));
}

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  Globals& g = S().globals;
  const std::string_view kind = interface;
  if (kind == wl_compositor_interface.name && g.compositor == nullptr) {
    g.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (kind == wl_shm_interface.name && g.shm == nullptr) {
    g.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (kind == wl_seat_interface.name && g.seatName == 0) {
    g.seatName = name;
    g.seatVersion = version;
  } else if (kind == wl_output_interface.name && g.output == nullptr) {
    g.output = Bind<wl_output>(registry, name, &wl_output_interface, version, 2);
    wl_output_add_listener(g.output, &kOutputListener, nullptr);
  } else if (kind == xdg_wm_base_interface.name && g.wmBase == nullptr) {
    g.wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(g.wmBase, &kWmBaseListener, nullptr);
  } else if (kind == zwlr_layer_shell_v1_interface.name && g.layerShell == nullptr) {
    // Version 4 lets the surface take the keyboard when clicked.
    g.layerShellVersion = version < 4 ? version : 4;
    g.layerShell =
        Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
  } else if (kind == zwlr_virtual_pointer_manager_v1_interface.name &&
             g.virtualPointers == nullptr) {
    g.virtualPointers = Bind<zwlr_virtual_pointer_manager_v1>(
        registry, name, &zwlr_virtual_pointer_manager_v1_interface, version, 1);
  } else if (kind == zwp_virtual_keyboard_manager_v1_interface.name &&
             g.virtualKeyboards == nullptr) {
    g.virtualKeyboards = Bind<zwp_virtual_keyboard_manager_v1>(
        registry, name, &zwp_virtual_keyboard_manager_v1_interface, version, 1);
  } else if (kind == "zwlr_foreign_toplevel_manager_v1" && g.toplevelManagerName == 0) {
    g.toplevelManagerName = name;
    g.toplevelManagerVersion = version;
  } else if (kind == org_kde_kwin_fake_input_interface.name && g.fakeInput == nullptr) {
    // Version 4 has keys.
    g.fakeInput = Bind<org_kde_kwin_fake_input>(registry, name, &org_kde_kwin_fake_input_interface,
                                                version, 4);
  } else if (kind == "org_kde_plasma_window_management" && g.plasmaWindowsName == 0) {
    g.plasmaWindowsName = name;
    g.plasmaWindowsVersion = version;
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {&OnGlobal, &OnGlobalRemove};

// The connection failed: said once, then every listener learns it.
void Fail() {
  if (S().failed) return;
  S().failed = true;
  const int error = wl_display_get_error(S().globals.display);
  std::fprintf(stderr, "tarvel: the Wayland connection failed: %s\n",
               error != 0 ? std::strerror(error) : "the compositor closed it");
  RemoveLoopSource(wl_display_get_fd(S().globals.display));
  auto handlers = S().lostHandlers;
  for (auto& lost : handlers) lost();
}

// Reads what the socket holds and dispatches it (and whatever other readers, such as EGL,
// queued for us), then sends the requests the handlers made.
void ReadAndDispatch() {
  wl_display* d = S().globals.display;
  if (S().failed) return;
  if (wl_display_prepare_read(d) == 0) {
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    if (poll(&p, 1, 0) > 0)
      wl_display_read_events(d);
    else
      wl_display_cancel_read(d);
  }
  if (wl_display_dispatch_pending(d) < 0) return Fail();
  Flush();
}

bool Connect() {
  const char* forced = std::getenv("TARVEL_PLATFORM");
  if (forced != nullptr && std::strcmp(forced, "x11") == 0) return false;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  wl_display* d = wl_display_connect(nullptr);
  if (d == nullptr) return false;
  Globals& g = S().globals;
  g.display = d;
  g.registry = wl_display_get_registry(d);
  wl_registry_add_listener(g.registry, &kRegistryListener, nullptr);
  // The first round trip announces the globals, the second their first events (modes).
  if (wl_display_roundtrip(d) < 0 || wl_display_roundtrip(d) < 0 || g.compositor == nullptr ||
      (g.layerShell == nullptr && g.wmBase == nullptr)) {
    std::fprintf(stderr,
                 "tarvel: the Wayland compositor at %s offers no surfaces for a window; "
                 "using X11\n",
                 name);
    wl_display_disconnect(d);
    g = Globals{};
    return false;
  }
  AddLoopSource(wl_display_get_fd(d), &ReadAndDispatch);
  AddLoopPump(&ReadAndDispatch);
  std::fprintf(stderr, "tarvel: %s\n", Unavailable().c_str());
  return true;
}

}  // namespace

bool Active() {
  static const bool active = Connect();
  return active;
}

std::string Unavailable() {
  const Globals& g = S().globals;
  std::string text =
      !DesktopControl() ? "desktop control of other windows is not available in this session"
      : WindowMoves()   ? "lowering other windows and ending programs by their process are not "
                          "available in this session"
                        : "moving, sizing and lowering other windows and ending programs by their "
                          "process are not available in this session";
  if (g.layerShell == nullptr)
    text += "; the world is an ordinary full-screen window (the compositor has no layer shell)";
  return text;
}

bool DesktopControl() {
  const Globals& g = S().globals;
  return (g.virtualPointers != nullptr && g.virtualKeyboards != nullptr &&
          g.toplevelManagerName != 0) ||
         WindowMoves();
}

bool WindowMoves() {
  const Globals& g = S().globals;
  return g.fakeInput != nullptr && g.plasmaWindowsName != 0;
}

Globals& Session() {
  return S().globals;
}

bool Roundtrip() {
  if (S().failed) return false;
  if (wl_display_roundtrip(S().globals.display) < 0) {
    Fail();
    return false;
  }
  return true;
}

bool HandledWithin(int timeoutMs) {
  wl_display* d = S().globals.display;
  if (S().failed || d == nullptr) return false;
  // The answer comes on a queue of its own: no other event is handled meanwhile.
  wl_event_queue* queue = wl_display_create_queue(d);
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(d));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue);
  bool answered = false;
  static const wl_callback_listener done = {
      [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
  wl_callback* sync = wl_display_sync(display);
  wl_callback_add_listener(sync, &done, &answered);
  const std::uint32_t start = GetTickCount();
  while (!answered && (wl_display_flush(d) >= 0 || errno == EAGAIN)) {
    const int left = timeoutMs - static_cast<int>(GetTickCount() - start);
    if (wl_display_prepare_read_queue(d, queue) != 0) {
      wl_display_dispatch_queue_pending(d, queue);
      continue;
    }
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) {
      wl_display_cancel_read(d);
      break;
    }
    if (wl_display_read_events(d) < 0) break;
    wl_display_dispatch_queue_pending(d, queue);
  }
  wl_callback_destroy(sync);
  wl_proxy_wrapper_destroy(display);
  wl_event_queue_destroy(queue);
  return answered;
}

void Flush() {
  if (S().failed) return;
  if (wl_display_flush(S().globals.display) < 0 && errno != EAGAIN) Fail();
}

void OnConnectionLost(std::function<void()> lost) {
  S().lostHandlers.push_back(std::move(lost));
}

}  // namespace platform::wayland
