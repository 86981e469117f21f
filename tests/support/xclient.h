// A test's own X11 client: finding windows by class and title, reading their properties, and
// driving the server with XTest (keys, pointer, clicks).
#pragma once
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace testsupport {

// Sends an EWMH request about w to the root window, as pagers and taskbars do
// (_NET_ACTIVE_WINDOW, _NET_CLOSE_WINDOW, ...), and flushes it.
void SendRootMessage(::Display* dpy, Window w, const char* type, long d0, long d1 = 0);

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool Ok() const { return dpy_ != nullptr; }
  ::Display* Raw() const { return dpy_; }

  // Every viewable window below the root (depth first) whose WM_CLASS class is cls and, when
  // title is not empty, whose _NET_WM_NAME or WM_NAME is title.
  std::vector<Window> FindWindows(const std::string& cls, const std::string& title = "");
  // The first match within timeoutMs, or 0.
  Window WaitForWindow(const std::string& cls, const std::string& title, int timeoutMs);
  std::string Title(Window w);
  // Atom names in a window's atom-list property (_NET_WM_WINDOW_TYPE, _NET_WM_STATE).
  std::vector<std::string> AtomList(Window w, const char* property);
  // Position and size on the root window.
  bool Geometry(Window w, int& x, int& y, int& width, int& height);

  void KeyTap(const char* keysymName);
  void Key(const char* keysymName, bool down);
  void MoveTo(int x, int y);
  void Click(int button, int count = 1);
  void Sync();

 private:
  ::Display* dpy_ = nullptr;
};

}  // namespace testsupport
