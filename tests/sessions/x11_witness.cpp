// The X11 witness reads its events as they come, counting what the pad's desktop mode sends.
#include "sessions/x11_witness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "support/process.h"

namespace sessions {

namespace {

class X11Witness : public Witness {
 public:
  explicit X11Witness(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_ == nullptr) return;
    const int screen = DefaultScreen(dpy_);
    window_ = XCreateSimpleWindow(dpy_, RootWindow(dpy_, screen), 100, 100, 400, 300, 0, 0,
                                  kWitnessColour);
    XSelectInput(dpy_, window_,
                 ButtonPressMask | KeyPressMask | PointerMotionMask | EnterWindowMask |
                     StructureNotifyMask | FocusChangeMask);
    XStoreName(dpy_, window_, "witness");
    XClassHint hint{const_cast<char*>("witness"), const_cast<char*>("Witness")};
    XSetClassHint(dpy_, window_, &hint);
    deleteWindow_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy_, window_, &deleteWindow_, 1);
    XMapRaised(dpy_, window_);
    XFlush(dpy_);
  }
  ~X11Witness() override {
    if (dpy_ == nullptr) return;
    XDestroyWindow(dpy_, window_);
    XCloseDisplay(dpy_);
  }
  bool Shown() override { return dpy_ != nullptr && mapped_ && focused_; }
  bool WaitFor(int timeoutMs, const std::function<bool()>& pred) override {
    return testsupport::WaitUntil(timeoutMs, [&] {
      Handle();
      return pred();
    });
  }
  int Motions() override { return motions_; }
  double PointerX() override { return x_; }
  int LeftClicks() override { return leftClicks_; }
  int RightClicks() override { return rightClicks_; }
  int WheelNotches() override { return notches_; }
  int ArrowPresses() override { return arrows_; }
  int EscPresses() override { return escapes_; }
  bool CloseRequested() override { return closeRequested_; }
  bool Frame(int& x, int& y, int& width, int& height) override {
    if (dpy_ == nullptr) return false;
    Window root = 0, child = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    int wx = 0, wy = 0;
    if (XGetGeometry(dpy_, window_, &root, &wx, &wy, &w, &h, &border, &depth) == 0 ||
        !XTranslateCoordinates(dpy_, window_, root, 0, 0, &x, &y, &child))
      return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }

 private:
  void Handle() {
    if (dpy_ == nullptr) return;
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      switch (e.type) {
        case MapNotify:
          mapped_ = true;
          break;
        case FocusIn:
          focused_ = true;
          break;
        case EnterNotify:
          x_ = e.xcrossing.x;
          ++motions_;
          break;
        case MotionNotify:
          x_ = e.xmotion.x;
          ++motions_;
          break;
        case ButtonPress:
          if (e.xbutton.button == Button1) ++leftClicks_;
          if (e.xbutton.button == Button3) ++rightClicks_;
          if (e.xbutton.button >= Button4 && e.xbutton.button <= 7) ++notches_;
          break;
        case KeyPress: {
          const KeySym sym = XLookupKeysym(&e.xkey, 0);
          if (sym == XK_Up || sym == XK_Down) ++arrows_;
          if (sym == XK_Escape) ++escapes_;
          break;
        }
        case ClientMessage:
          if (static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow_) closeRequested_ = true;
          break;
        default:
          break;
      }
    }
  }

  Display* dpy_ = nullptr;
  Window window_ = 0;
  Atom deleteWindow_ = 0;
  bool mapped_ = false, focused_ = false, closeRequested_ = false;
  int motions_ = 0, leftClicks_ = 0, rightClicks_ = 0, notches_ = 0, arrows_ = 0, escapes_ = 0;
  double x_ = 0;
};

}  // namespace

std::unique_ptr<Witness> OpenX11Witness(const std::string& display) {
  auto witness = std::make_unique<X11Witness>(display);
  witness->WaitFor(30000, [&] { return witness->Shown(); });
  return witness;
}

}  // namespace sessions
