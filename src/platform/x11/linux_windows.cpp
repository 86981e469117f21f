// Window lookup and changes on linux through EWMH on the platform's own X11 connection.
// Our own forms are SDL windows: they move through SDL so SDL keeps their size, and their
// "no activate" style becomes the input hint false without WM_TAKE_FOCUS.
#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <strings.h>

#include <algorithm>
#include <map>

#include "platform/sdl_windows.h"
#include "platform/x11/x11.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

constexpr long kSourcePager = 2;  // requests on behalf of the user, as pagers send them

bool Ours(HWND hwnd) {
  return SdlWindowOf(hwnd) != nullptr;
}

// Client windows, top of the stack first.
std::vector<Window> ClientsTopFirst() {
  auto list = x11::CardinalList(x11::Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  if (list.empty()) list = x11::CardinalList(x11::Root(), "_NET_CLIENT_LIST", XA_WINDOW);
  std::vector<Window> out(list.rbegin(), list.rend());
  return out;
}

bool HasType(Window w, const char* type) {
  const Atom wanted = x11::AtomOf(type);
  for (Atom a : x11::AtomList(w, "_NET_WM_WINDOW_TYPE"))
    if (a == wanted) return true;
  return false;
}

std::string ClassOf(Window w) {
  Display* d = x11::Connection();
  XClassHint hint{};
  std::string out;
  if (XGetClassHint(d, w, &hint) != 0 && hint.res_class != nullptr) out = hint.res_class;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return out;
}

std::string TitleOf(Window w) {
  std::string title = x11::TextProperty(w, "_NET_WM_NAME");
  if (title.empty()) title = x11::TextProperty(w, "WM_NAME");
  return title;
}

// The nth (0-based) client of a window type that is not one of ours.
HWND NthOfType(const char* type, int nth) {
  for (Window w : ClientsTopFirst()) {
    if (Ours(w) || !HasType(w, type)) continue;
    if (nth-- == 0) return w;
  }
  return 0;
}

HWND ByClassAndTitle(const char* className, const char* windowName) {
  for (Window w : ClientsTopFirst()) {
    if (className != nullptr && strcasecmp(ClassOf(w).c_str(), className) != 0) continue;
    if (windowName != nullptr && TitleOf(w) != windowName) continue;
    return w;
  }
  return 0;
}

// left, right, top, bottom of the window manager's frame around w.
std::vector<long> FrameExtents(Window w) {
  auto e = x11::CardinalList(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (e.size() != 4) e.assign(4, 0);
  return e;
}

class LinuxWindowBackend final : public WindowBackend {
 public:
  bool IsWindow(HWND hwnd) override {
    Display* d = x11::Connection();
    if (d == nullptr) return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d, hwnd, &attributes) != 0;
  }

  HWND GetDesktopWindow() override { return x11::Root(); }

  HWND FindWindowA(const char* className, const char* windowName) override {
    if (x11::Connection() == nullptr) return 0;
    if (className != nullptr) {
      if (strcasecmp(className, "Progman") == 0) return NthOfType("_NET_WM_WINDOW_TYPE_DESKTOP", 0);
      if (strcasecmp(className, "WorkerW") == 0) return NthOfType("_NET_WM_WINDOW_TYPE_DESKTOP", 1);
      if (strcasecmp(className, "Shell_TrayWnd") == 0)
        return NthOfType("_NET_WM_WINDOW_TYPE_DOCK", 0);
      if (strcasecmp(className, "ThunderRT6FormDC") == 0) className = "Tarvel";
    }
    return ByClassAndTitle(className, windowName);
  }

  bool GetWindowRect(HWND hwnd, RECT* rect) override {
    Display* d = x11::Connection();
    if (d == nullptr) return false;
    XWindowAttributes a{};
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes(d, hwnd, &a) == 0 ||
        XTranslateCoordinates(d, hwnd, x11::Root(), 0, 0, &x, &y, &child) == 0)
      return false;
    const auto e = FrameExtents(hwnd);
    *rect = RECT{static_cast<std::int32_t>(x - e[0]), static_cast<std::int32_t>(y - e[2]),
                 static_cast<std::int32_t>(x + a.width + e[1]),
                 static_cast<std::int32_t>(y + a.height + e[3])};
    return true;
  }

  std::int32_t GetWindowLongA(HWND hwnd, int index) override {
    if (index == GWL_EXSTYLE) {
      auto it = exStyles_.find(hwnd);
      return it != exStyles_.end() ? it->second : 0;
    }
    if (index != GWL_STYLE || !IsWindow(hwnd)) return 0;
    return StyleOf(hwnd);
  }

  std::int32_t SetWindowLongA(HWND hwnd, int index, std::int32_t value) override {
    if (index != GWL_EXSTYLE || !Ours(hwnd)) return 0;
    const std::int32_t previous = exStyles_[hwnd];
    exStyles_[hwnd] = value;
    if ((value & WS_EX_NOACTIVATE) != 0) RefuseFocus(hwnd);
    return previous;
  }

  bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool) override {
    if (SDL_Window* own = SdlWindowOf(hwnd)) {
      SDL_SetWindowPosition(own, x, y);
      SDL_SetWindowSize(own, width, height);
      return true;
    }
    if (!IsWindow(hwnd)) return false;
    const auto e = FrameExtents(hwnd);
    const long clientWidth = std::max<long>(1, width - e[0] - e[1]);
    const long clientHeight = std::max<long>(1, height - e[2] - e[3]);
    if (x11::Supported("_NET_MOVERESIZE_WINDOW")) {
      const long flags = NorthWestGravity | (0xF << 8) | (kSourcePager << 12);
      x11::SendRootMessage(hwnd, "_NET_MOVERESIZE_WINDOW", flags, x, y, clientWidth, clientHeight);
    } else {
      Display* d = x11::Connection();
      XMoveResizeWindow(d, hwnd, x, y, clientWidth, clientHeight);
      XFlush(d);
    }
    return true;
  }

  bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override {
    if (!IsWindow(hwnd)) return false;
    Display* d = x11::Connection();
    if ((flags & SWP_NOZORDER) == 0) Restack(hwnd, insertAfter);
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
      RECT r;
      if (GetWindowRect(hwnd, &r)) {
        if ((flags & SWP_NOMOVE) != 0) x = r.left, y = r.top;
        if ((flags & SWP_NOSIZE) != 0) cx = r.right - r.left, cy = r.bottom - r.top;
        MoveWindow(hwnd, x, y, cx, cy, true);
      }
    }
    if ((flags & SWP_SHOWWINDOW) != 0) XMapWindow(d, hwnd);
    if ((flags & SWP_HIDEWINDOW) != 0) XIconifyWindow(d, hwnd, DefaultScreen(d));
    if ((flags & SWP_NOACTIVATE) == 0 && !Ours(hwnd))
      x11::SendRootMessage(hwnd, "_NET_ACTIVE_WINDOW", kSourcePager, CurrentTime);
    XFlush(d);
    return true;
  }

  int GetSystemMetrics(int index) override {
    Display* d = x11::Connection();
    if (d == nullptr) return 0;
    switch (index) {
      case SM_CXSCREEN:
      case SM_CYSCREEN:
        for (const auto& m : Monitors().Monitors())
          if (m.primary)
            return index == SM_CXSCREEN ? m.bounds.right - m.bounds.left
                                        : m.bounds.bottom - m.bounds.top;
        return 0;
      case SM_XVIRTUALSCREEN:
      case SM_YVIRTUALSCREEN:
        return 0;  // the root window is the virtual screen and starts at the origin
      case SM_CXVIRTUALSCREEN:
        return DisplayWidth(d, DefaultScreen(d));
      case SM_CYVIRTUALSCREEN:
        return DisplayHeight(d, DefaultScreen(d));
      default:
        return 0;
    }
  }

 private:
  // Sizing, maximising and minimising as the window manager allows them, else as the size
  // hints suggest.
  static std::int32_t StyleOf(HWND hwnd) {
    auto actions = x11::AtomList(hwnd, "_NET_WM_ALLOWED_ACTIONS");
    if (!actions.empty()) {
      std::int32_t style = 0;
      auto has = [&](const char* name) {
        return std::find(actions.begin(), actions.end(), x11::AtomOf(name)) != actions.end();
      };
      if (has("_NET_WM_ACTION_RESIZE")) style |= WS_THICKFRAME;
      if (has("_NET_WM_ACTION_MAXIMIZE_HORZ") || has("_NET_WM_ACTION_MAXIMIZE_VERT"))
        style |= WS_MAXIMIZEBOX;
      if (has("_NET_WM_ACTION_MINIMIZE")) style |= WS_MINIMIZEBOX;
      return style;
    }
    Display* d = x11::Connection();
    XSizeHints hints{};
    long supplied = 0;
    bool fixed = false;
    if (XGetWMNormalHints(d, hwnd, &hints, &supplied) != 0)
      fixed = (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
              hints.min_width == hints.max_width && hints.min_height == hints.max_height;
    return fixed ? WS_MINIMIZEBOX : WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
  }

  // The input hint false and no WM_TAKE_FOCUS: the window manager never gives it the focus.
  static void RefuseFocus(HWND hwnd) {
    Display* d = x11::Connection();
    if (d == nullptr) return;
    x11::Checked([&] {
      XWMHints* hints = XGetWMHints(d, hwnd);
      XWMHints fresh{};
      XWMHints* h = hints != nullptr ? hints : &fresh;
      h->flags |= InputHint;
      h->input = False;
      XSetWMHints(d, hwnd, h);
      if (hints != nullptr) XFree(hints);
      Atom protocols[] = {x11::AtomOf("WM_DELETE_WINDOW"), x11::AtomOf("_NET_WM_PING")};
      XSetWMProtocols(d, hwnd, protocols, 2);
    });
  }

  static void Restack(HWND hwnd, HWND insertAfter) {
    Display* d = x11::Connection();
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      x11::SendRootMessage(hwnd, "_NET_WM_STATE", insertAfter == HWND_TOPMOST ? 1 : 0,
                           static_cast<long>(x11::AtomOf("_NET_WM_STATE_ABOVE")), 0, kSourcePager);
      return;
    }
    const bool below = insertAfter != HWND_TOP;
    const Window sibling = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM ? 0 : insertAfter;
    if (x11::Supported("_NET_RESTACK_WINDOW")) {
      x11::SendRootMessage(hwnd, "_NET_RESTACK_WINDOW", kSourcePager, static_cast<long>(sibling),
                           below ? Below : Above);
    } else if (below) {
      XLowerWindow(d, hwnd);
    } else {
      XRaiseWindow(d, hwnd);
    }
  }

  std::map<HWND, std::int32_t> exStyles_;
};

}  // namespace

WindowBackend& LinuxWindows() {
  static auto* backend = new LinuxWindowBackend;
  return *backend;
}

}  // namespace platform
