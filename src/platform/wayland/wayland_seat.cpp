// The seat on Wayland: the keyboard's keymap through xkbcommon, keys delivered to the keyboard
// hooks as the X11 key observer delivers them, pointer buttons and motion to the forms, the
// wheel to the main window's procedure as WM_MOUSEWHEEL.
#include "platform/wayland/wayland_seat.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/click_count.h"
#include "platform/hook_backend.h"
#include "platform/linux/keysym_vk.h"
#include "platform/pointer.h"
#include "platform/wayland/wayland_forms.h"
#include "platform/wayland/wayland_session.h"
#include "platform/window_procs.h"
#include "virtual-keyboard-unstable-v1-client.h"

namespace platform::wayland {

namespace {

struct Seat {
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
  // The keymaps our virtual keyboards have (as sent, and as the compositor passes them on).
  std::set<std::string> ownKeymaps;
  xkb_keymap* userKeymap = nullptr;
  std::set<std::uint32_t> keysDown;  // evdev codes
  std::set<std::uint32_t> altHeld;

  wl_seat* seat = nullptr;
  HWND pointerForm = 0;
  HWND keyboardForm = 0;  // the form whose surface holds the keyboard
  double x = 0, y = 0;    // over pointerForm
  bool positionKnown = false;
  POINT position;                 // in the output's pixels
  std::uint32_t buttonsDown = 0;  // MK_ bits
  ClickCount leftClicks;
  double wheelValue = 0;  // this frame's vertical axis
  int wheelSteps = 0;     // and its discrete steps
  bool wheelDiscrete = false;
};

Seat& S() {
  static auto* seat = new Seat;  // lives for the whole process
  return *seat;
}

bool ModActive(const char* name) {
  return S().state != nullptr &&
         xkb_state_mod_name_is_active(S().state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

int ShiftState() {
  return (ModActive(XKB_MOD_NAME_SHIFT) ? vbShiftMask : 0) |
         (ModActive(XKB_MOD_NAME_CTRL) ? vbCtrlMask : 0) |
         (ModActive(XKB_MOD_NAME_ALT) ? vbAltMask : 0);
}

// ---- keyboard ----

xkb_keysym_t KeysymOf(xkb_keycode_t code) {
  return HookKeysym(S().keymap, code, xkb_state_key_get_layout(S().state, code));
}

void DeliverKey(std::uint32_t key, bool down, std::uint32_t time) {
  if (S().state == nullptr) return;
  const xkb_keycode_t code = key + 8;  // evdev codes are X key codes less 8
  const xkb_keysym_t keysym = KeysymOf(code);
  if (down) {
    S().keysDown.insert(key);
    if (x11::IsAltKeysym(keysym)) S().altHeld.insert(key);
  }
  const bool alt = !S().altHeld.empty();
  if (!down) {
    S().keysDown.erase(key);
    S().altHeld.erase(key);
  }
  KBDLLHOOKSTRUCT record{};
  record.vkCode = x11::VirtualKeyFromKeysym(keysym);
  record.scanCode = code;
  record.time = time;
  record.flags = (down ? 0 : LLKHF_UP) | (alt ? LLKHF_ALTDOWN : 0);
  const std::uint32_t message =
      alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  DeliverLowLevelKey(message, record);
}

void OnKeymap(void*, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  Seat& s = S();
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  const std::string keymapText(static_cast<const char*>(text),
                               strnlen(static_cast<const char*>(text), size));
  munmap(text, size);
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(s.context, keymapText.data(), keymapText.size(),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return;
  if (s.ownKeymaps.count(keymapText) == 0) {
    if (s.userKeymap != nullptr) xkb_keymap_unref(s.userKeymap);
    s.userKeymap = xkb_keymap_ref(keymap);
  }
  if (s.state != nullptr) xkb_state_unref(s.state);
  if (s.keymap != nullptr) xkb_keymap_unref(s.keymap);
  s.keymap = keymap;
  s.state = xkb_state_new(keymap);
}

// Keys already held when the surface gets the keyboard count as pressed now: their presses
// went elsewhere (or came before our keyboard existed), their releases come here.
void OnKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array* keys) {
  S().keyboardForm = FormOf(surface);
  const auto* held = static_cast<const std::uint32_t*>(keys->data);
  const std::size_t count = keys->size / sizeof(std::uint32_t);
  for (std::size_t i = 0; i < count; ++i)
    if (S().keysDown.count(held[i]) == 0) DeliverKey(held[i], true, 0);
}

// Keys held when the keyboard goes to another window are released here: their releases go
// to that window, and the world would walk on.
void OnKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {
  S().keyboardForm = 0;
  const std::set<std::uint32_t> held = S().keysDown;
  for (std::uint32_t key : held) DeliverKey(key, false, 0);
}

void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t time, std::uint32_t key,
           std::uint32_t state) {
  DeliverKey(key, state == WL_KEYBOARD_KEY_STATE_PRESSED, time);
}

void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                 std::uint32_t locked, std::uint32_t group) {
  if (S().state != nullptr)
    xkb_state_update_mask(S().state, depressed, latched, locked, 0, 0, group);
}

void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener kKeyboardListener = {&OnKeymap, &OnKeyboardEnter, &OnKeyboardLeave,
                                                &OnKey,    &OnModifiers,     &OnRepeatInfo};

// ---- pointer ----

int ButtonOf(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT:
      return vbLeftButton;
    case BTN_RIGHT:
      return vbRightButton;
    case BTN_MIDDLE:
      return vbMiddleButton;
    default:
      return 0;  // side buttons: not reported
  }
}

std::uint32_t KeyStateBit(int button) {
  return button == vbLeftButton ? MK_LBUTTON : button == vbRightButton ? MK_RBUTTON : MK_MBUTTON;
}

// The cursor theme's arrow (XCURSOR_THEME and XCURSOR_SIZE as the session sets them), loaded
// once; without one the compositor keeps whatever cursor it showed last.
void ShowArrow(wl_pointer* pointer, std::uint32_t serial) {
  static wl_cursor_theme* cursors = nullptr;  // kept for the process, as the arrow is
  static wl_surface* arrow = nullptr;
  static wl_cursor_image* image = nullptr;
  if (arrow == nullptr) {
    const char* theme = std::getenv("XCURSOR_THEME");
    const char* sizeText = std::getenv("XCURSOR_SIZE");
    const int size = sizeText != nullptr && std::atoi(sizeText) > 0 ? std::atoi(sizeText) : 24;
    if (cursors == nullptr) cursors = wl_cursor_theme_load(theme, size, Session().shm);
    wl_cursor* cursor =
        cursors != nullptr ? wl_cursor_theme_get_cursor(cursors, "left_ptr") : nullptr;
    if (cursor == nullptr || cursor->image_count == 0) return;
    image = cursor->images[0];
    arrow = wl_compositor_create_surface(Session().compositor);
    wl_surface_attach(arrow, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage(arrow, 0, 0, static_cast<std::int32_t>(image->width),
                      static_cast<std::int32_t>(image->height));
    wl_surface_commit(arrow);
  }
  wl_pointer_set_cursor(pointer, serial, arrow, static_cast<std::int32_t>(image->hotspot_x),
                        static_cast<std::int32_t>(image->hotspot_y));
}

void OnPointerEnter(void*, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
  ShowArrow(pointer, serial);
  S().pointerForm = FormOf(surface);
  S().x = wl_fixed_to_double(x);
  S().y = wl_fixed_to_double(y);
  NotePointerPosition(POINT{static_cast<std::int32_t>(S().x), static_cast<std::int32_t>(S().y)});
}

void OnPointerLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) {
  S().pointerForm = 0;
}

void OnMotion(void*, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  S().x = wl_fixed_to_double(x);
  S().y = wl_fixed_to_double(y);
  NotePointerPosition(POINT{static_cast<std::int32_t>(S().x), static_cast<std::int32_t>(S().y)});
}

void OnButton(void*, wl_pointer*, std::uint32_t, std::uint32_t time, std::uint32_t code,
              std::uint32_t state) {
  Seat& s = S();
  const int button = ButtonOf(code);
  const auto events = EventsOf(s.pointerForm);
  if (button == 0 || !events) return;
  const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
  const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
  if (!down) {
    s.buttonsDown &= ~KeyStateBit(button);
    if (events->MouseUp) events->MouseUp(button, ShiftState(), x, y);
    return;
  }
  s.buttonsDown |= KeyStateBit(button);
  if (button == vbLeftButton && s.leftClicks.Press(time, x, y)) {
    if (events->DblClick) events->DblClick();
    return;
  }
  if (events->MouseDown) events->MouseDown(button, ShiftState(), x, y);
}

void OnAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
  if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) S().wheelValue += wl_fixed_to_double(value);
}

void OnAxisDiscrete(void*, wl_pointer*, std::uint32_t axis, std::int32_t discrete) {
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
  S().wheelSteps += discrete;
  S().wheelDiscrete = true;
}

// A frame ends one wheel movement: whole steps where the device has them, else the length
// (10 per notch, as wheels report it). Positive is towards the user here, away from the
// user in WM_MOUSEWHEEL.
void OnFrame(void*, wl_pointer*) {
  Seat& s = S();
  const double notches = s.wheelDiscrete ? s.wheelSteps : s.wheelValue / 10.0;
  s.wheelValue = 0;
  s.wheelSteps = 0;
  s.wheelDiscrete = false;
  if (notches == 0 || s.pointerForm == 0) return;
  const long delta = std::clamp(std::lround(-notches * WHEEL_DELTA), -32768L, 32767L);
  std::uint32_t keyState = s.buttonsDown;
  if (ModActive(XKB_MOD_NAME_SHIFT)) keyState |= MK_SHIFT;
  if (ModActive(XKB_MOD_NAME_CTRL)) keyState |= MK_CONTROL;
  const auto x = static_cast<std::uint16_t>(static_cast<int>(s.x));
  const auto y = static_cast<std::uint16_t>(static_cast<int>(s.y));
  SendMessageA(s.pointerForm, WM_MOUSEWHEEL, MakeWheelWParam(static_cast<int>(delta), keyState),
               static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | x));
}

void OnAxisSource(void*, wl_pointer*, std::uint32_t) {}
void OnAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}

const wl_pointer_listener kPointerListener = {
    &OnPointerEnter, &OnPointerLeave, &OnMotion,       &OnButton, &OnAxis, &OnFrame,
    &OnAxisSource,   &OnAxisStop,     &OnAxisDiscrete, nullptr};  // whole-step values of later seat
                                                                  // versions: not bound

// ---- seat ----

void OnCapabilities(void*, wl_seat* seat, std::uint32_t caps) {
  Seat& s = S();
  const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && s.keyboard == nullptr) {
    s.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(s.keyboard, &kKeyboardListener, nullptr);
  } else if (!keyboard && s.keyboard != nullptr) {
    OnKeyboardLeave(nullptr, s.keyboard, 0, nullptr);
    wl_keyboard_release(s.keyboard);
    s.keyboard = nullptr;
  }
  if (pointer && s.pointer == nullptr) {
    s.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(s.pointer, &kPointerListener, nullptr);
  } else if (!pointer && s.pointer != nullptr) {
    wl_pointer_release(s.pointer);
    s.pointer = nullptr;
    s.pointerForm = 0;
  }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {&OnCapabilities, &OnSeatName};

}  // namespace

void WatchSeat() {
  static bool watching = false;
  const Globals& g = Session();
  if (watching || g.seatName == 0) return;
  watching = true;
  S().context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // Version 5 brings discrete wheel steps and pointer frames; 7 is the last this code knows.
  S().seat = static_cast<wl_seat*>(wl_registry_bind(g.registry, g.seatName, &wl_seat_interface,
                                                    g.seatVersion < 7 ? g.seatVersion : 7));
  wl_seat_add_listener(S().seat, &kSeatListener, nullptr);
  Flush();
}

wl_seat* BoundSeat() {
  return S().seat;
}

POINT PointerPosition() {
  if (S().positionKnown) return S().position;
  const Output& o = Session().outputInfo;
  return POINT{o.x + o.width / 2, o.y + o.height / 2};
}

HWND KeyboardForm() {
  return S().keyboardForm;
}

void NotePointerPosition(POINT point) {
  S().position = point;
  S().positionKnown = true;
}

bool SendKeymap(zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap) {
  char* text =
      keymap != nullptr ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  if (text == nullptr) return false;
  const std::string sent = text;
  std::free(text);
  S().ownKeymaps.insert(sent);
  // The compositor compiles it and passes on its own text of it.
  if (S().context == nullptr) S().context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (xkb_keymap* again =
          xkb_keymap_new_from_buffer(S().context, sent.data(), sent.size(),
                                     XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
    if (char* passed = xkb_keymap_get_as_string(again, XKB_KEYMAP_FORMAT_TEXT_V1)) {
      S().ownKeymaps.insert(passed);
      std::free(passed);
    }
    xkb_keymap_unref(again);
  }
  const std::size_t size = sent.size() + 1;
  const int fd = memfd_create("tarvel-keymap", MFD_CLOEXEC);
  const bool written = fd >= 0 && write(fd, sent.c_str(), size) == static_cast<ssize_t>(size);
  if (written)
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
  if (fd >= 0) close(fd);
  return written;
}

xkb_keymap* UserKeymap() {
  return S().userKeymap;
}

std::uint32_t HookKeysym(xkb_keymap* keymap, std::uint32_t keycode, std::uint32_t layout) {
  const auto layouts = static_cast<int>(xkb_keymap_num_layouts_for_key(keymap, keycode));
  return static_cast<std::uint32_t>(
      x11::HookKeysym(static_cast<int>(layout), layouts, [&](int group) -> KeySym {
        const xkb_keysym_t* syms = nullptr;
        return xkb_keymap_key_get_syms_by_level(
                   keymap, keycode, static_cast<xkb_layout_index_t>(group), 0, &syms) > 0
                   ? syms[0]
                   : NoSymbol;
      }));
}

}  // namespace platform::wayland
