// The recording client: an xdg top-level with a shared-memory picture, its seat's pointer and
// keyboard events kept in order.
#include "support/wayland_recorder.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>

#include "support/wayland_session.h"
#include "xdg-shell-client.h"

namespace testsupport {

namespace {

WaylandRecorder& R(void* data) {
  return *static_cast<WaylandRecorder*>(data);
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  R(data).Bind(registry, name, interface);
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {&OnGlobal, &OnGlobalRemove};

void OnPing(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBase = {&OnPing};

void OnXdgConfigure(void* data, xdg_surface*, std::uint32_t serial) {
  R(data).OnConfigure(serial);
}
const xdg_surface_listener kXdgSurface = {&OnXdgConfigure};
void OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                         wl_array*) {
  if (width > 0 && height > 0) R(data).SetSize(width, height);
}
void OnToplevelClose(void* data, xdg_toplevel*) {
  R(data).OnClose();
}
const xdg_toplevel_listener kToplevel = {&OnToplevelConfigure, &OnToplevelClose, nullptr, nullptr};

void OnCaps(void* data, wl_seat*, std::uint32_t caps) {
  R(data).OnCapabilities(caps);
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {&OnCaps, &OnSeatName};

void OnEnter(void* data, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
  R(data).x = wl_fixed_to_double(x);
  R(data).y = wl_fixed_to_double(y);
  R(data).Record({RecordedEvent::Motion, R(data).x, R(data).y, 0, false, 0});
}
void OnLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void OnMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  R(data).x = wl_fixed_to_double(x);
  R(data).y = wl_fixed_to_double(y);
  R(data).Record({RecordedEvent::Motion, R(data).x, R(data).y, 0, false, 0});
}
void OnButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
              std::uint32_t state) {
  R(data).Record({RecordedEvent::Button, R(data).x, R(data).y, button,
                  state == WL_POINTER_BUTTON_STATE_PRESSED, 0});
}
void OnAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
  if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) R(data).AddValue(wl_fixed_to_double(value));
}
void OnFrame(void* data, wl_pointer*) {
  R(data).OnPointerFrame();
}
void OnAxisSource(void*, wl_pointer*, std::uint32_t) {}
void OnAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void OnAxisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t discrete) {
  if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) R(data).AddSteps(discrete);
}
const wl_pointer_listener kPointer = {&OnEnter,        &OnLeave, &OnMotion,     &OnButton,
                                      &OnAxis,         &OnFrame, &OnAxisSource, &OnAxisStop,
                                      &OnAxisDiscrete, nullptr};

void OnKeymap(void* data, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t size) {
  R(data).OnKeymap(fd, size);
}
// Keys held as the keyboard arrives count as pressed now.
void OnKbEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array* keys) {
  R(data).SetFocused(true);
  const auto* held = static_cast<const std::uint32_t*>(keys->data);
  for (std::size_t i = 0; i < keys->size / sizeof(std::uint32_t); ++i)
    R(data).OnKeyEvent(held[i], true);
}
void OnKbLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
  R(data).SetFocused(false);
}
void OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
           std::uint32_t state) {
  R(data).OnKeyEvent(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void OnRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kKeyboard = {&OnKeymap, &OnKbEnter,   &OnKbLeave,
                                        &OnKey,    &OnModifiers, &OnRepeat};

}  // namespace

WaylandRecorder::WaylandRecorder(const WaylandSession& session, const std::string& title,
                                 bool fullscreen)
    : WaylandRecorder(session.Socket(), title, fullscreen) {}

WaylandRecorder::WaylandRecorder(const std::string& socket, const std::string& title,
                                 bool fullscreen) {
  display_ = wl_display_connect(socket.c_str());
  if (display_ == nullptr) return;
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistry, this);
  wl_display_roundtrip(display_);
  if (compositor_ == nullptr || shm_ == nullptr || wmBase_ == nullptr) return;
  surface_ = wl_compositor_create_surface(compositor_);
  xdgSurface_ = xdg_wm_base_get_xdg_surface(wmBase_, surface_);
  xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
  xdg_toplevel_set_title(toplevel_, title.c_str());
  xdg_toplevel_set_app_id(toplevel_, title.c_str());
  if (fullscreen) xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  wl_surface_commit(surface_);
  WaitFor(30000, [&] { return shown_; });
}

WaylandRecorder::~WaylandRecorder() {
  if (display_ == nullptr) return;
  if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
  if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (toplevel_ != nullptr) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_ != nullptr) xdg_surface_destroy(xdgSurface_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (wmBase_ != nullptr) xdg_wm_base_destroy(wmBase_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  wl_display_roundtrip(display_);
  wl_display_disconnect(display_);
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  xkb_context_unref(xkb_);
}

void WaylandRecorder::Bind(wl_registry* registry, std::uint32_t name, const char* interface) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor_ =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat_ == nullptr) {
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
    wl_seat_add_listener(seat_, &kSeat, this);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wmBase_ =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(wmBase_, &kWmBase, this);
  }
}

// Each configure: a grey picture of the size the compositor asked for (a tiling compositor
// centres a smaller one).
void WaylandRecorder::OnConfigure(std::uint32_t serial) {
  xdg_surface_ack_configure(xdgSurface_, serial);
  if (buffer_ == nullptr || bufferWidth_ != width_ || bufferHeight_ != height_) {
    const int w = width_, h = height_, bytes = w * h * 4;
    const int fd = memfd_create("recorder", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) != 0) return;
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      std::memset(map, 0x80, bytes);
      munmap(map, bytes);
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, bytes);
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    buffer_ = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    bufferWidth_ = w;
    bufferHeight_ = h;
    wl_surface_attach(surface_, buffer_, 0, 0);
    wl_surface_damage(surface_, 0, 0, w, h);
  }
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  shown_ = true;
}

void WaylandRecorder::OnCapabilities(std::uint32_t caps) {
  if ((caps & WL_SEAT_CAPABILITY_POINTER) != 0 && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointer, this);
  }
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboard, this);
  }
}

void WaylandRecorder::OnKeymap(int fd, std::uint32_t size) {
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(
      xkb_, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = xkb_state_new(keymap);
}

void WaylandRecorder::OnKeyEvent(std::uint32_t key, bool down) {
  const xkb_keysym_t* syms = nullptr;
  xkb_keysym_t keysym = 0;
  if (keymap_ != nullptr && xkb_keymap_key_get_syms_by_level(keymap_, key + 8, 0, 0, &syms) > 0)
    keysym = syms[0];
  Record({RecordedEvent::Key, x, y, keysym, down, 0});
}

void WaylandRecorder::OnPointerFrame() {
  if (pendingSteps_ == 0 && pendingValue_ == 0) return;
  Record({RecordedEvent::Axis, x, y, WL_POINTER_AXIS_VERTICAL_SCROLL, false, pendingSteps_,
          pendingValue_});
  pendingSteps_ = 0;
  pendingValue_ = 0;
}

const RecordedEvent* WaylandRecorder::Last(RecordedEvent::Kind kind) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->kind == kind) return &*it;
  return nullptr;
}

int WaylandRecorder::HeldKeys() const {
  std::set<std::uint32_t> held;
  for (const auto& e : events_)
    if (e.kind == RecordedEvent::Key) {
      if (e.down)
        held.insert(e.code);
      else
        held.erase(e.code);
    }
  return static_cast<int>(held.size());
}

int WaylandRecorder::HeldButtons() const {
  std::set<std::uint32_t> held;
  for (const auto& e : events_)
    if (e.kind == RecordedEvent::Button) {
      if (e.down)
        held.insert(e.code);
      else
        held.erase(e.code);
    }
  return static_cast<int>(held.size());
}

void WaylandRecorder::Dispatch(int timeoutMs) {
  wl_display_flush(display_);
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  pollfd p{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&p, 1, timeoutMs) > 0)
    wl_display_read_events(display_);
  else
    wl_display_cancel_read(display_);
  wl_display_dispatch_pending(display_);
}

bool WaylandRecorder::WaitFor(int timeoutMs, const std::function<bool()>& pred) {
  if (display_ == nullptr) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // What arrived is handled at least once, even with no time to wait.
  while (!pred()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    Dispatch(static_cast<int>(std::clamp<long>(left.count(), 0, 50)));
    if (left.count() <= 0) return pred();
  }
  return true;
}

}  // namespace testsupport
