// A private KDE Plasma compositor for tests: KWin on a virtual output, as the calling user,
// with a session bus and a home of its own, whose installed desktop entries name the programs
// it offers its privileged interfaces to (fake input, the window list), as a user's install
// does. Stops when destroyed.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/session_bus.h"

namespace testsupport {

class KWinSession {
 public:
  // trusted: absolute paths of the programs the session's desktop entries name with
  // X-KDE-Wayland-Interfaces (this test program by default).
  explicit KWinSession(std::vector<std::string> trusted = {}, int width = 1024, int height = 768);
  ~KWinSession();
  KWinSession(const KWinSession&) = delete;
  KWinSession& operator=(const KWinSession&) = delete;

  bool Ok() const { return ok_; }
  // Why the session did not start (with KWin's log).
  const std::string& Error() const { return error_; }
  const std::string& Socket() const { return socket_; }
  const std::string& Folder() const { return dir_; }
  // WAYLAND_DISPLAY, XDG_RUNTIME_DIR and an empty DISPLAY, for a client of this session.
  std::vector<std::string> ClientEnvironment() const;
  void ExportToThisProcess() const;

 private:
  std::string dir_;
  std::string runtime_;
  std::string socket_;
  std::string error_;
  std::unique_ptr<SessionBus> bus_;
  pid_t kwin_ = -1;
  bool ok_ = false;
};

}  // namespace testsupport
