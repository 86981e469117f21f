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
#include <pango/pangocairo.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/monitors.h"
#include "platform/pointer.h"
#include "platform/x11/held_input.h"
#include "platform/x11/x11.h"
#include "platform/x11/x11_backends.h"

namespace platform {

namespace {

// The rows of a PC keyboard's typing keys by X key code: the digit row, then the letter rows
// (the ISO key left of Z included where the layout has it).
const std::vector<std::vector<unsigned>> kRowCodes = {
    {49, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
    {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35},
    {38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 51},
    {94, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61},
};

std::string Utf8(xkb_keysym_t sym) {
  char text[16] = {};
  if (xkb_keysym_to_utf32(sym) == 0) return "";
  if (xkb_keysym_to_utf8(sym, text, sizeof text) <= 0) return "";
  return text;
}

std::uint32_t CodePoint(const std::string& s) {
  const auto* u = reinterpret_cast<const unsigned char*>(s.data());
  if (s.empty()) return 0;
  if (u[0] < 0x80) return u[0];
  const int n = u[0] >= 0xF0 ? 4 : u[0] >= 0xE0 ? 3 : 2;
  if (static_cast<int>(s.size()) < n) return 0;
  std::uint32_t c = u[0] & (0x7F >> n);
  for (int i = 1; i < n; ++i) c = (c << 6) | (u[i] & 0x3F);
  return c;
}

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
        for (const auto& codes : kRowCodes) {
          std::vector<LayoutKey> row;
          for (unsigned code : codes) {
            const xkb_keysym_t* syms = nullptr;
            LayoutKey key;
            if (xkb_keymap_key_get_syms_by_level(map, code, 0, 0, &syms) > 0)
              key.plain = Utf8(syms[0]);
            if (xkb_keymap_key_get_syms_by_level(map, code, 0, 1, &syms) > 0)
              key.shifted = Utf8(syms[0]);
            if (!key.plain.empty()) row.push_back(key);
          }
          rows.push_back(row);
        }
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
    const std::uint32_t cp = CodePoint(character);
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
    POINT at{};
    GetCursorPos(&at);
    RECT area{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    for (const MonitorRecord& m : Monitors().Monitors()) {
      if (at.x >= m.bounds.left && at.x < m.bounds.right && at.y >= m.bounds.top &&
          at.y < m.bounds.bottom)
        area = m.bounds;
    }
    const int mw = area.right - area.left, mh = area.bottom - area.top;
    width_ = std::max(320, mw * 3 / 5);
    height_ = std::max(200, mh * 2 / 5);
    const int x = area.left + (mw - width_) / 2;
    const int y = area.bottom - height_ - mh / 40;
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
    cairo_set_source_rgb(cr, 0.12, 0.13, 0.15);
    cairo_paint(cr);
    const std::size_t rows = std::max<std::size_t>(1, picture_.rows.size());
    std::size_t columns = 1;
    for (const auto& row : picture_.rows) columns = std::max(columns, row.size());
    const double helpHeight = height_ / 10.0;
    const double pad = height_ / 60.0;
    const double keyW = (width_ - pad) / static_cast<double>(columns);
    const double keyH = (height_ - helpHeight - pad) / static_cast<double>(rows);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    auto text = [&](const std::string& s, double x, double y, double w, double h, double size) {
      PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
      pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
      pango_layout_set_font_description(layout, font);
      pango_font_description_free(font);
      pango_layout_set_text(layout, s.c_str(), -1);
      int tw = 0, th = 0;
      pango_layout_get_pixel_size(layout, &tw, &th);
      cairo_move_to(cr, x + (w - tw) / 2, y + (h - th) / 2);
      pango_cairo_show_layout(cr, layout);
    };
    for (std::size_t r = 0; r < picture_.rows.size(); ++r) {
      const auto& row = picture_.rows[r];
      const double indent = (columns - row.size()) * keyW / 2;
      for (std::size_t k = 0; k < row.size(); ++k) {
        const double x = pad + indent + k * keyW, y = pad + r * keyH;
        const bool lit = r == picture_.row && k == picture_.column;
        if (lit)
          cairo_set_source_rgb(cr, 0.95, 0.65, 0.15);
        else
          cairo_set_source_rgb(cr, 0.25, 0.27, 0.31);
        cairo_rectangle(cr, x, y, keyW - pad, keyH - pad);
        cairo_fill(cr);
        if (lit)
          cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
        else
          cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        text(row[k], x, y, keyW - pad, keyH - pad, keyH * 0.45);
      }
    }
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    text(picture_.help, 0, height_ - helpHeight, width_, helpHeight, helpHeight * 0.45);
    g_object_unref(layout);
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
