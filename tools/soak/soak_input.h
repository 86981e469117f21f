// The soak driver's input through XTest: keys and buttons that remember what they hold (so that
// the driver lets go of everything before the end check), the driver's own two windows that it
// activates through the window manager, and the check that no key or button is left down.
#pragma once
#include <X11/Xlib.h>

#include <set>
#include <string>
#include <vector>

namespace soak {

class Hands {
 public:
  explicit Hands(Display* dpy) : dpy_(dpy) {}
  ~Hands() { ReleaseAll(); }
  Hands(const Hands&) = delete;
  Hands& operator=(const Hands&) = delete;

  void KeyDown(const char* keysymName);
  void KeyUp(const char* keysymName);
  void KeyTap(const char* keysymName);
  void ButtonDown(unsigned button);
  void ButtonUp(unsigned button);
  void Click(unsigned button);
  void MoveTo(int x, int y);
  // Lets go of every key and button this driver holds.
  void ReleaseAll();

 private:
  Display* dpy_;
  std::set<unsigned> keys_, buttons_;
};

// Two small windows of the driver in the lower right corner of the screen, away from where it
// clicks; Activate asks the window manager to bring one to the front (_NET_ACTIVE_WINDOW).
class OwnWindows {
 public:
  OwnWindows(Display* dpy, int screenWidth, int screenHeight);
  ~OwnWindows();
  OwnWindows(const OwnWindows&) = delete;
  OwnWindows& operator=(const OwnWindows&) = delete;
  void Activate(std::size_t which);
  std::size_t Count() const { return windows_.size(); }

 private:
  Display* dpy_;
  std::vector<Window> windows_;
};

// The names of the keys the server holds down (XQueryKeymap) and the pointer buttons held
// (XQueryPointer), as "key w", "button 1".
std::vector<std::string> HeldKeysAndButtons(Display* dpy);

}  // namespace soak
