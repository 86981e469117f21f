// The session notice: an X11 session offers everything the program uses.
#include "platform/session_notice.h"

#include "platform/wayland/wayland_session.h"

namespace platform {

std::string SessionNotice() {
  if (!wayland::Active()) return std::string();
  return wayland::DesktopControl() ? "No window moves" : "No desktop control";
}

}  // namespace platform
