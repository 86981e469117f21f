// The Wayland session: whether the platform runs on a Wayland compositor, the one connection
// to it and the globals it offers, dispatched on the message loop.
#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <string>

struct org_kde_kwin_fake_input;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_virtual_pointer_manager_v1;
struct zwp_virtual_keyboard_manager_v1;

namespace platform::wayland {

// True when the platform serves a Wayland session: WAYLAND_DISPLAY names a compositor that
// accepts a connection and TARVEL_PLATFORM is not "x11". Decided once, on first use.
bool Active();

struct Output {
  std::int32_t x = 0, y = 0;           // position in the compositor's space
  std::int32_t width = 0, height = 0;  // current mode in pixels
};

struct Globals {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_registry* registry = nullptr;
  // The seat is bound by its listener (its first events would otherwise go unheard).
  std::uint32_t seatName = 0, seatVersion = 0;
  wl_output* output = nullptr;  // the first output the compositor announced
  Output outputInfo;
  xdg_wm_base* wmBase = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  std::uint32_t layerShellVersion = 0;
  // Input made for other programs (wlroots compositors only).
  zwlr_virtual_pointer_manager_v1* virtualPointers = nullptr;
  zwp_virtual_keyboard_manager_v1* virtualKeyboards = nullptr;
  // Other programs' windows (wlroots compositors only), bound by their list.
  std::uint32_t toplevelManagerName = 0, toplevelManagerVersion = 0;
  // KWin's input for other programs and its window list, offered only to a program its
  // installed desktop file names (X-KDE-Wayland-Interfaces); the list is bound by its module.
  org_kde_kwin_fake_input* fakeInput = nullptr;
  std::uint32_t plasmaWindowsName = 0, plasmaWindowsVersion = 0;
};

// The connection's globals (only while Active()).
Globals& Session();

// Whether the compositor offers what the gamepad's desktop control uses: virtual pointers and
// keyboards and a list of other programs' windows (the wlroots ones, or KWin's).
bool DesktopControl();
// Whether other programs' windows can also be moved and sized (KWin's list).
bool WindowMoves();
// What this session does not offer the program, in one line.
std::string Unavailable();

// Sends what is queued and handles what arrived until the compositor has answered everything
// sent so far; false when the connection failed (the reason is on standard error).
bool Roundtrip();
// Sends the queued requests and waits, at most timeoutMs, until the compositor has handled them;
// handles no event meanwhile. For the program's end: a compositor that sees a client's
// connection close drops what the client sent and it had not read yet.
bool HandledWithin(int timeoutMs);
// Sends the queued requests.
void Flush();

// Called once when the connection fails (the compositor ended or refused a request).
void OnConnectionLost(std::function<void()> lost);

}  // namespace platform::wayland
