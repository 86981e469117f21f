// The keyboard on screen under X11: an override-redirect window (never managed, never focused,
// raised above the others on each show) drawn with Cairo and Pango over the lower part of the
// monitor under the pointer; the layout's keys read from the session's keymap with xkbcommon;
// each character struck with XTest on the key that types it, or on a spare key code mapped to
// it for the time the keyboard is open when the layout has no key for it (Shift being the only
// modifier it presses).
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo-xlib.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/linux/keyboard_layout.h"
#include "platform/linux/keyboard_picture.h"
#include "platform/x11/held_input.h"
#include "platform/x11/x11.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

class X11ScreenKeyboardBackend final : public ScreenKeyboardBackend {
 public:
  std::vector<std::vector<LayoutKey>> LayoutRows() override {
    std::vector<std::vector<LayoutKey>> rows;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0 &&
        xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                    nullptr) == 1) {
      xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
      const std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
      xkb_keymap* map = ctx && device >= 0 ? xkb_x11_keymap_new_from_device(
                                                 ctx, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS)
                                           : nullptr;
      if (map != nullptr) {
        rows = linux_shared::LayoutRowsOf(map);
        xkb_keymap_unref(map);
      }
      if (ctx) xkb_context_unref(ctx);
    }
    xcb_disconnect(c);
    return rows;
  }

  bool Show(const ScreenKeyboardPicture& picture, std::string* error) override {
    Display* d = x11::Connection();
    if (d == nullptr) {
      if (error) *error = "no X display";
      return false;
    }
    if (window_ == 0 && !Create(d, error)) return false;
    picture_ = picture;
    XMapRaised(d, window_);
    Draw();
    return true;
  }

  void Hide() override {
    Display* d = x11::Connection();
    ReleaseAll();
    if (d == nullptr || window_ == 0) return;
    XUnmapWindow(d, window_);
    XFlush(d);
  }

  bool Type(const std::string& character) override {
    Display* d = x11::Connection();
    const std::uint32_t cp = linux_shared::CodePointOf(character);
    const KeySym sym = cp == 0 ? NoSymbol : xkb_utf32_to_keysym(cp);
    if (d == nullptr || sym == NoSymbol) return false;
    KeyCode code = XKeysymToKeycode(d, sym);
    bool shift = false;
    if (code != 0) {
      if (XkbKeycodeToKeysym(d, code, 0, 0) == sym)
        shift = false;
      else if (XkbKeycodeToKeysym(d, code, 0, 1) == sym)
        shift = true;
      else
        code = 0;  // on a level that needs more than Shift
    }
    if (code == 0) code = Borrowed(d, sym);
    if (code == 0) return false;
    const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    if (shift && shiftCode != 0) x11::FakeKey(d, shiftCode, true);
    x11::FakeKey(d, code, true);
    x11::FakeKey(d, code, false);
    if (shift && shiftCode != 0) x11::FakeKey(d, shiftCode, false);
    XFlush(d);
    return true;
  }

  void Stroke(EditKey key) override {
    Display* d = x11::Connection();
    if (d == nullptr) return;
    const KeySym sym = key == EditKey::BackSpace ? XK_BackSpace
                       : key == EditKey::Return  ? XK_Return
                       : key == EditKey::Left    ? XK_Left
                                                 : XK_Right;
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (code == 0) return;
    x11::FakeKey(d, code, true);
    x11::FakeKey(d, code, false);
    XFlush(d);
  }

  void ReleaseAll() override {
    Display* d = x11::Connection();
    if (d == nullptr || borrowed_.empty()) return;
    XSync(d, False);
    KeySym none[2] = {NoSymbol, NoSymbol};
    for (const auto& [sym, code] : borrowed_) XChangeKeyboardMapping(d, code, 2, none, 1);
    borrowed_.clear();
    XSync(d, False);
  }

 private:
  // A key code without keysyms, mapped to sym until ReleaseAll (a mapping changed back at once
  // could reach the focused program before the stroke does); 0 when none is spare.
  KeyCode Borrowed(Display* d, KeySym sym) {
    if (auto it = borrowed_.find(sym); it != borrowed_.end()) return it->second;
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(d, &low, &high);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &per);
    if (map == nullptr) return 0;
    KeyCode spare = 0;
    for (int code = high; code >= low && spare == 0; --code) {
      bool empty = true;
      for (int i = 0; i < per; ++i) empty = empty && map[(code - low) * per + i] == NoSymbol;
      bool taken = false;
      for (const auto& item : borrowed_) taken = taken || item.second == code;
      if (empty && !taken) spare = static_cast<KeyCode>(code);
    }
    XFree(map);
    if (spare == 0) return 0;
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(d, spare, 2, both, 1);
    XSync(d, False);
    borrowed_[sym] = spare;
    return spare;
  }

  bool Create(Display* d, std::string* error) {
    const RECT place = linux_shared::KeyboardPlace(
        RECT{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))});
    const int x = place.left, y = place.top;
    width_ = place.right - place.left;
    height_ = place.bottom - place.top;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask;
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    window_ =
        XCreateWindow(d, x11::Root(), x, y, static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWEventMask | CWBackPixel, &attributes);
    if (window_ == 0) {
      if (error) *error = "the window could not be made";
      return false;
    }
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(d, window_, &hints);
    XStoreName(d, window_, "Keyboard on screen");
    XClassHint hint{const_cast<char*>("tarvel-keyboard"), const_cast<char*>("TarvelKeyboard")};
    XSetClassHint(d, window_, &hint);
    const Atom dock = x11::AtomOf("_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(d, window_, x11::AtomOf("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    const Window self = window_;
    x11::AddEventHandler([this, self](XEvent& e) {
      if (e.type == Expose && e.xexpose.window == self && e.xexpose.count == 0) Draw();
    });
    return true;
  }

  void Draw() {
    Display* d = x11::Connection();
    if (d == nullptr || window_ == 0) return;
    cairo_surface_t* surface =
        cairo_xlib_surface_create(d, window_, DefaultVisual(d, DefaultScreen(d)), width_, height_);
    cairo_t* cr = cairo_create(surface);
    linux_shared::PaintKeyboard(cr, width_, height_, picture_);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    XFlush(d);
  }

  Window window_ = 0;
  int width_ = 0, height_ = 0;
  ScreenKeyboardPicture picture_;
  std::map<KeySym, KeyCode> borrowed_;
};

}  // namespace

ScreenKeyboardBackend& X11ScreenKeyboard() {
  static auto* backend = new X11ScreenKeyboardBackend;  // lives for the whole process
  return *backend;
}

}  // namespace platform
