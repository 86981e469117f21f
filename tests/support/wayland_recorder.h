// A small client of a test's Wayland session: one top-level surface of one colour that records
// the pointer motion, buttons, wheel steps and keys it receives.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_surface;
struct wl_buffer;
struct wl_pointer;
struct wl_keyboard;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace testsupport {

class WaylandSession;

struct RecordedEvent {
  enum Kind { Motion, Button, Axis, Key } kind;
  double x = 0, y = 0;     // Motion: surface position
  std::uint32_t code = 0;  // Button: input code; Key: keysym; Axis: axis
  bool down = false;       // Button, Key
  std::int32_t steps = 0;  // Axis: discrete steps
  double value = 0;        // Axis: the axis's value over the frame
};

class WaylandRecorder {
 public:
  // A full-screen one covers the whole output, panels and the bottom layer included.
  explicit WaylandRecorder(const WaylandSession& session, const std::string& title = "recorder",
                           bool fullscreen = false);
  // A client of the compositor at the socket's path.
  explicit WaylandRecorder(const std::string& socket, const std::string& title = "recorder",
                           bool fullscreen = false);
  ~WaylandRecorder();
  WaylandRecorder(const WaylandRecorder&) = delete;
  WaylandRecorder& operator=(const WaylandRecorder&) = delete;

  // True once the surface is shown.
  bool Ok() const { return shown_; }
  // Handles what arrived (at least once) for up to timeoutMs, until pred holds; its last value.
  bool WaitFor(int timeoutMs, const std::function<bool()>& pred);
  const std::vector<RecordedEvent>& Events() const { return events_; }
  // The last event of a kind, or nullptr.
  const RecordedEvent* Last(RecordedEvent::Kind kind) const;
  bool HasPointer() const { return pointer_ != nullptr; }
  // The compositor asked the window to close.
  bool CloseRequested() const { return closeRequested_; }
  void OnClose() { closeRequested_ = true; }
  bool HasKeyboard() const { return keyboard_ != nullptr; }
  // The compositor's keyboard focus is on the surface now.
  bool Focused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }
  // The size the compositor last configured.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Keys and buttons held now, as the events told.
  int HeldKeys() const;
  int HeldButtons() const;

  // Listener entry points (for the C callbacks).
  void OnConfigure(std::uint32_t serial);
  void OnCapabilities(std::uint32_t caps);
  void OnKeymap(int fd, std::uint32_t size);
  void Record(RecordedEvent e) { events_.push_back(e); }
  void OnKeyEvent(std::uint32_t key, bool down);
  void OnPointerFrame();
  void AddSteps(std::int32_t steps) { pendingSteps_ += steps; }
  void AddValue(double value) { pendingValue_ += value; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void Bind(wl_registry* registry, std::uint32_t name, const char* interface);
  double x = 0, y = 0;  // the pointer over the surface

 private:
  void Dispatch(int timeoutMs);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  std::int32_t pendingSteps_ = 0;
  double pendingValue_ = 0;
  int width_ = 640, height_ = 480;  // as last configured
  int bufferWidth_ = 0, bufferHeight_ = 0;
  bool shown_ = false;
  bool closeRequested_ = false;
  bool focused_ = false;
  std::vector<RecordedEvent> events_;
};

}  // namespace testsupport
