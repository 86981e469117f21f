// A private GNOME Shell for tests: nested in a private Xvfb, as the calling user, with a session
// bus and a home of its own and a system bus of its own in a mount namespace (these machines
// run none, and GNOME Shell needs one). Its clients see a GNOME Wayland session: its remote
// desktop on the session bus, its window manager's shortcuts. Needs root (the mount
// namespace). Stops when destroyed.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/session_bus.h"
#include "support/xserver.h"

namespace testsupport {

class GnomeSession {
 public:
  explicit GnomeSession(int width = 1024, int height = 768);
  ~GnomeSession();
  GnomeSession(const GnomeSession&) = delete;
  GnomeSession& operator=(const GnomeSession&) = delete;

  bool Ok() const { return ok_; }
  // Why the session did not start (with the shell's log).
  const std::string& Error() const { return error_; }
  const std::string& Socket() const { return socket_; }
  // The X display the shell's output shows on (for screenshots).
  const std::string& XDisplay() const { return x_->Display(); }
  // WAYLAND_DISPLAY, XDG_RUNTIME_DIR, an empty DISPLAY, the session bus and the settings'
  // folder, for a client of this session.
  std::vector<std::string> ClientEnvironment() const;
  void ExportToThisProcess() const;

 private:
  std::string dir_;
  std::string runtime_;
  std::string socket_;
  std::string error_;
  std::unique_ptr<XServer> x_;
  std::unique_ptr<SessionBus> bus_;
  pid_t shell_ = -1;
  bool ok_ = false;
};

}  // namespace testsupport
