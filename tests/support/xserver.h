// A private X server for tests: Xvfb on a free display number, optionally openbox on it.
// Never touches the user's display; stops both when destroyed.
#pragma once
#include <sys/types.h>

#include <string>

namespace testsupport {

class XServer {
 public:
  // width x height x 24; withWindowManager starts openbox and waits until it owns the screen.
  explicit XServer(bool withWindowManager = false, int width = 1280, int height = 800);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ok() const { return ok_; }
  // ":N"
  const std::string& Display() const { return display_; }
  // Sets DISPLAY for this process (and children) to this server.
  void Export() const;
  // Ends openbox (the windows it managed stay, unframed), and starts it again; true once it
  // frames new windows.
  void StopWindowManager();
  bool StartWindowManager();

 private:
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  std::string display_;
  bool ok_ = false;
};

// Writes the root window of the display to a PNG file; false on failure.
bool Screenshot(const std::string& display, const std::string& pngPath);

}  // namespace testsupport
