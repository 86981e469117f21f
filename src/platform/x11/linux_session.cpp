// The X11 session's back end: the display's lock named after the X display, and the release of
// what the server's XTest devices hold. An X11 session offers everything the program uses.
#include <cstdlib>
#include <string>

#include "platform/linux/display_lock.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

// The X display's host and number without the screen, so ":1", ":1.0" and "unix:1" are one
// display.
std::string DisplayName() {
  const char* value = std::getenv("DISPLAY");
  std::string display = value != nullptr ? value : "";
  if (display.rfind("unix:", 0) == 0) display.erase(0, 4);
  const std::size_t colon = display.rfind(':');
  if (colon != std::string::npos) {
    const std::size_t dot = display.find('.', colon);
    if (dot != std::string::npos) display.resize(dot);
  }
  return display;
}

class LinuxSessionBackend final : public SessionBackend {
 public:
  std::optional<long> ClaimDisplay() override { return LockDisplay(DisplayName()); }
  void ReleaseHeldSimulatedInput() override { x11::ReleaseXTestDevices(); }
  std::string SessionNotice() override { return ""; }
  std::string DesktopControlNotice() override { return ""; }
};

}  // namespace

SessionBackend& LinuxSession() {
  static auto* backend = new LinuxSessionBackend;
  return *backend;
}

}  // namespace platform
