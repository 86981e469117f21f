// A private headless sway for tests: started as an unprivileged user (sway refuses root) in a
// fresh runtime folder, with a screenshot through grim, a virtual pointer and
// a virtual keyboard of the test's own, and the environment a program needs to be its client.
// Stops when destroyed.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/screen_picture.h"

struct wl_display;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace testsupport {

// True when every pixel has the first one's colour (or there are none).
bool Uniform(const ScreenPicture& p);

class WaylandSession {
 public:
  // extraConfig: more lines of sway's configuration (a bar, say).
  WaylandSession(int width = 1024, int height = 768, const std::string& extraConfig = "");
  ~WaylandSession();
  WaylandSession(const WaylandSession&) = delete;
  WaylandSession& operator=(const WaylandSession&) = delete;

  bool Ok() const { return ok_; }
  // The socket's absolute path (what WAYLAND_DISPLAY names).
  const std::string& Socket() const { return socket_; }
  // WAYLAND_DISPLAY, XDG_RUNTIME_DIR and an empty DISPLAY, for a client of this session.
  std::vector<std::string> ClientEnvironment() const;
  // Sets that environment in this process, whose platform then serves this session.
  void ExportToThisProcess() const;
  // The whole output; an empty picture on failure.
  ScreenPicture Screenshot() const;
  // Runs a client (grim, wtype, ...) to its end; its exit status, -1 when it did not end.
  int Run(const std::vector<std::string>& argv, int timeoutMs = 20000) const;
  // Runs a sway command through swaymsg (as "output HEADLESS-1 resolution 1024x768"); its exit
  // status, -1 when it did not end.
  int Command(const std::string& command) const;

 private:
  std::string dir_;  // configuration and runtime folders
  std::string runtime_;
  std::string socket_;
  pid_t sway_ = -1;
  bool ok_ = false;
};

// Pointer input made through the compositor's virtual-pointer protocol, as a mouse gives it.
class VirtualPointer {
 public:
  explicit VirtualPointer(const WaylandSession& session, int width = 1024, int height = 768);
  ~VirtualPointer();
  VirtualPointer(const VirtualPointer&) = delete;
  VirtualPointer& operator=(const VirtualPointer&) = delete;

  bool Ok() const { return pointer_ != nullptr; }
  void MoveTo(int x, int y);
  // Linux input button codes (BTN_LEFT ...); times presses and releases in a row.
  void Click(unsigned button, int times = 1);
  // Wheel notches, positive towards the user.
  void Scroll(int notches);
  // Scrolling as a touchpad gives it (no notches), of this length (10 is a notch's).
  void ScrollSmoothly(double length);

 private:
  void Button(unsigned button, bool down);
  void Send();

  wl_display* display_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  int width_, height_;
};

// A keyboard of the test's own through the compositor's virtual-keyboard protocol, with an
// XKB layout ("de", "us"): the user's keyboard.
class VirtualKeyboard {
 public:
  VirtualKeyboard(const WaylandSession& session, const std::string& layout);
  ~VirtualKeyboard();
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  bool Ok() const { return keyboard_ != nullptr; }
  // Presses and releases a key (a Linux input key code); the seat's keymap is this
  // keyboard's from then on, until another keyboard types.
  void Strike(unsigned key);

 private:
  wl_display* display_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

}  // namespace testsupport
