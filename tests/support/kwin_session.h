// A private KDE Plasma compositor for tests: KWin on a virtual output, as the calling user,
// with a session bus and a home of its own, whose installed desktop entries name the programs
// it offers its privileged interfaces to (fake input, the window list, screenshots), as a
// user's install does; pictures of the output, and a mouse and keyboard as a user's (KWin's
// fake input, a device of the compositor's own). Stops when destroyed.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/screen_picture.h"
#include "support/session_bus.h"

struct wl_display;
struct org_kde_kwin_fake_input;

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
  // The whole output, through KWin's screenshot interface (this program must be trusted); an
  // empty picture on failure (why in Folder()/shot.err).
  ScreenPicture Screenshot() const;

 private:
  std::string dir_;
  std::string runtime_;
  std::string socket_;
  std::string error_;
  std::unique_ptr<SessionBus> bus_;
  pid_t kwin_ = -1;
  int width_, height_;
  bool ok_ = false;
};

// A mouse and keyboard of the test's in the session: KWin's fake input from this program.
class KWinInput {
 public:
  explicit KWinInput(const KWinSession& session);
  ~KWinInput();
  KWinInput(const KWinInput&) = delete;
  KWinInput& operator=(const KWinInput&) = delete;

  bool Ok() const { return input_ != nullptr; }
  void MoveTo(int x, int y);
  // Linux input button codes (BTN_LEFT ...); times presses and releases in a row.
  void Click(unsigned button, int times = 1);
  // Wheel notches, positive towards the user.
  void Scroll(int notches);
  // Linux input key codes (KEY_W ...).
  void Key(unsigned key, bool down);

 private:
  void Send();

  wl_display* display_ = nullptr;
  org_kde_kwin_fake_input* input_ = nullptr;
};

}  // namespace testsupport
