// The keyboard on screen in a Wayland session: a layer surface on the overlay layer that asks
// for no keyboard, over the lower part of the output, drawn with Cairo and Pango; the layout's
// keys from the keymap of the user's keyboard; characters struck through a virtual keyboard of
// its own whose keymap gives every character it has typed a key of its own, so that it presses
// no modifier and can type any character, also one the user's layout has no key for.
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/keyboard_layout.h"
#include "platform/linux/keyboard_picture.h"
#include "platform/loop.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/virtual_keyboard.h"
#include "platform/wayland/wayland_backends.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"
#include "wlr-layer-shell-unstable-v1-client.h"

namespace platform::wayland {

namespace {

// The edit keys on the first codes, then the characters in the order they were first typed;
// programs of X11 (through XWayland) see no code above 255.
constexpr xkb_keysym_t kEditKeys[] = {XKB_KEY_BackSpace, XKB_KEY_Return, XKB_KEY_Left,
                                      XKB_KEY_Right};
constexpr xkb_keycode_t kFirstCode = 9, kLastCode = 255;

class TypingKeymap {
 public:
  TypingKeymap() : syms_(std::begin(kEditKeys), std::end(kEditKeys)) {}

  // The code that types sym; a character it has no key for yet takes the next one (when all are
  // taken the characters start over), and added says the keymap changed.
  xkb_keycode_t CodeOf(xkb_keysym_t sym, bool* added) {
    *added = false;
    auto it = std::find(syms_.begin(), syms_.end(), sym);
    if (it == syms_.end()) {
      if (syms_.size() > kLastCode - kFirstCode) syms_.resize(std::size(kEditKeys));
      syms_.push_back(sym);
      it = syms_.end() - 1;
      *added = true;
    }
    return kFirstCode + static_cast<xkb_keycode_t>(it - syms_.begin());
  }

  // The keymap as it stands; nullptr when xkbcommon cannot compile it.
  xkb_keymap* Compile() const {
    std::string codes, symbols;
    for (std::size_t i = 0; i < syms_.size(); ++i) {
      const std::string name = "<K" + std::to_string(kFirstCode + i) + ">";
      char sym[64] = {};
      xkb_keysym_get_name(syms_[i], sym, sizeof sym);
      codes += "  " + name + " = " + std::to_string(kFirstCode + i) + ";\n";
      symbols += "  key " + name + " { [ " + sym + " ] };\n";
    }
    const std::string text =
        "xkb_keymap {\nxkb_keycodes \"tarvel-keyboard\" {\n  minimum = 8;\n  maximum = 255;\n" +
        codes +
        "};\nxkb_types \"tarvel-keyboard\" { include \"complete\" };\n"
        "xkb_compatibility \"tarvel-keyboard\" { include \"complete\" };\n"
        "xkb_symbols \"tarvel-keyboard\" {\n" +
        symbols + "};\n};\n";
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr) return nullptr;
    xkb_keymap* keymap = xkb_keymap_new_from_string(
        context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    return keymap;
  }

 private:
  std::vector<xkb_keysym_t> syms_;  // syms_[i] is on code kFirstCode + i
};

class WaylandScreenKeyboardBackend final : public ScreenKeyboardBackend {
 public:
  std::vector<std::vector<LayoutKey>> LayoutRows() override {
    WatchSeat();
    return linux_shared::LayoutRowsOf(UserKeymap());
  }

  bool Show(const ScreenKeyboardPicture& picture, std::string* error) override {
    const Globals& g = Session();
    WatchSeat();
    const char* missing =
        g.layerShell == nullptr ? "the compositor shows no surface above the windows (no layer "
                                  "shell)"
        : g.virtualKeyboards == nullptr || BoundSeat() == nullptr
            ? "the compositor takes no keys for other programs (no virtual keyboard)"
            : nullptr;
    if (missing != nullptr) {
      if (error) *error = missing;
      return false;
    }
    picture_ = picture;
    if (layer_ == nullptr && !Create(error)) return false;
    Paint();
    return true;
  }

  void Hide() override {
    ReleaseAll();
    Destroy();
    Flush();
  }

  bool Type(const std::string& character) override {
    const std::uint32_t cp = linux_shared::CodePointOf(character);
    const xkb_keysym_t sym = cp == 0 ? XKB_KEY_NoSymbol : xkb_utf32_to_keysym(cp);
    return sym != XKB_KEY_NoSymbol && Strike(sym);
  }

  void Stroke(EditKey key) override {
    Strike(kEditKeys[key == EditKey::BackSpace ? 0
                     : key == EditKey::Return  ? 1
                     : key == EditKey::Left    ? 2
                                               : 3]);
  }

  void ReleaseAll() override { device_.ReleaseAll(); }

 private:
  // A press and a release of the key that types sym, its key added to the keymap first.
  bool Strike(xkb_keysym_t sym) {
    auto compiled = [this] {
      return std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>(keymap_.Compile(),
                                                                      &xkb_keymap_unref);
    };
    if (!device_.Made() && !device_.Ready(compiled().get())) return false;
    bool added = false;
    const xkb_keycode_t code = keymap_.CodeOf(sym, &added);
    if (added && !device_.ChangeKeymap(compiled().get())) return false;
    device_.Key(code, true);
    device_.Key(code, false);
    Flush();
    return true;
  }

  // The surface over the lower part of the output, placed from its top left corner; the
  // compositor answers the first commit with the size.
  bool Create(std::string* error) {
    const Globals& g = Session();
    const Output& o = g.outputInfo;
    const RECT place = linux_shared::KeyboardPlace(RECT{o.x, o.y, o.x + o.width, o.y + o.height});
    surface_ = wl_compositor_create_surface(g.compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(
        g.layerShell, surface_, g.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "tarvel-keyboard");
    zwlr_layer_surface_v1_add_listener(layer_, &kLayerListener, this);
    zwlr_layer_surface_v1_set_anchor(
        layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    zwlr_layer_surface_v1_set_margin(layer_, place.top - o.y, 0, 0, place.left - o.x);
    zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(place.right - place.left),
                                   static_cast<std::uint32_t>(place.bottom - place.top));
    // Placed over the whole output, panels or not, and never given the keyboard.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    width_ = height_ = 0;
    wl_surface_commit(surface_);
    for (int i = 0; i < 3 && layer_ != nullptr && width_ == 0; ++i)
      if (!Roundtrip()) break;
    if (layer_ == nullptr || width_ <= 0 || height_ <= 0) {
      Destroy();
      if (error) *error = "the compositor did not place its surface";
      return false;
    }
    return true;
  }

  void Paint() {
    wl_buffer* buffer =
        ShmBuffer(linux_shared::KeyboardPixels(width_, height_, picture_), width_, height_);
    if (buffer == nullptr) return;
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage(surface_, 0, 0, width_, height_);
    wl_surface_commit(surface_);
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    buffer_ = buffer;
    Flush();
  }

  void Destroy() {
    if (layer_ != nullptr) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    layer_ = nullptr;
    surface_ = nullptr;
    buffer_ = nullptr;
  }

  static void OnConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                          std::uint32_t width, std::uint32_t height) {
    auto* self = static_cast<WaylandScreenKeyboardBackend*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const bool resized = self->buffer_ != nullptr && (static_cast<int>(width) != self->width_ ||
                                                      static_cast<int>(height) != self->height_);
    self->width_ = static_cast<int>(width);
    self->height_ = static_cast<int>(height);
    if (resized) self->Paint();
  }
  // The compositor took it away (its output went): it is made again on the next show.
  static void OnClosed(void* data, zwlr_layer_surface_v1*) {
    static_cast<WaylandScreenKeyboardBackend*>(data)->Destroy();
  }
  static constexpr zwlr_layer_surface_v1_listener kLayerListener = {&OnConfigure, &OnClosed};

  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  int width_ = 0, height_ = 0;
  ScreenKeyboardPicture picture_;
  VirtualKeyboardDevice device_;
  TypingKeymap keymap_;
};

}  // namespace

ScreenKeyboardBackend& WaylandScreenKeyboard() {
  static auto* backend = new WaylandScreenKeyboardBackend;  // lives for the whole process
  return *backend;
}

}  // namespace platform::wayland
