// The session notice: an X11 session offers everything the program uses.
#include "platform/session_notice.h"

#include "platform/wayland/wayland_session.h"

namespace platform {

std::string SessionNotice() {
  return wayland::Active() ? "No desktop control" : std::string();
}

}  // namespace platform
