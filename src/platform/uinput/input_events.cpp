// The kernel input events of the program's own input device.
#include "platform/uinput/input_events.h"

#include <linux/input-event-codes.h>

#include <algorithm>

#include "platform/keyboard_input.h"
#include "platform/linux/us_keymap.h"
#include "platform/pointer.h"

namespace platform::uinput {

namespace {

void Add(std::vector<InputEvent>& out, std::uint16_t type, std::uint16_t code, std::int32_t value) {
  out.push_back(InputEvent{type, code, value});
}

// Events of one report end with the report's mark.
std::vector<InputEvent> Report(std::vector<InputEvent> out) {
  if (!out.empty()) Add(out, EV_SYN, SYN_REPORT, 0);
  return out;
}

}  // namespace

std::vector<InputEvent> InputEvents::MoveTo(POINT to) {
  at_.x = std::clamp(to.x, screen_.left, std::max(screen_.left, screen_.right - 1));
  at_.y = std::clamp(to.y, screen_.top, std::max(screen_.top, screen_.bottom - 1));
  std::vector<InputEvent> out;
  Add(out, EV_ABS, ABS_X, at_.x - screen_.left);
  Add(out, EV_ABS, ABS_Y, at_.y - screen_.top);
  return Report(std::move(out));
}

std::vector<InputEvent> InputEvents::Mouse(std::uint32_t flags, std::int32_t dx, std::int32_t dy,
                                           std::int32_t data, POINT from) {
  std::vector<InputEvent> out;
  if ((flags & MOUSEEVENTF_MOVE) != 0) {
    out = MoveTo(POINT{from.x + dx, from.y + dy});
    out.pop_back();  // one report with what follows
  }
  struct ButtonFlags {
    std::uint32_t down, up;
    std::uint16_t code;
  };
  for (const ButtonFlags& b :
       {ButtonFlags{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, BTN_LEFT},
        ButtonFlags{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, BTN_RIGHT},
        ButtonFlags{MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, BTN_MIDDLE}}) {
    // A press and a release in one call are two reports: one report would cancel out.
    if ((flags & b.down) != 0) {
      Button(out, b.code, true);
      if ((flags & b.up) != 0) out = Report(std::move(out));
    }
    if ((flags & b.up) != 0) Button(out, b.code, false);
  }
  if ((flags & MOUSEEVENTF_WHEEL) != 0)
    Wheel(out, REL_WHEEL, REL_WHEEL_HI_RES, data, pendingVertical_);
  if ((flags & MOUSEEVENTF_HWHEEL) != 0)
    Wheel(out, REL_HWHEEL, REL_HWHEEL_HI_RES, data, pendingHorizontal_);
  return Report(std::move(out));
}

std::vector<InputEvent> InputEvents::Key(std::uint32_t vk, bool down) {
  const std::uint32_t code = linux_shared::UsKeyCode(vk);
  std::vector<InputEvent> out;
  if (code > 8) Button(out, static_cast<std::uint16_t>(code - 8), down);
  return Report(std::move(out));
}

std::vector<InputEvent> InputEvents::ReleaseAll() {
  std::vector<InputEvent> out;
  const std::set<std::uint16_t> held = held_;
  for (std::uint16_t code : held) Button(out, code, false);
  return Report(std::move(out));
}

std::vector<std::uint16_t> InputEvents::KeyCodes() {
  std::vector<std::uint16_t> codes;
  for (std::uint16_t code = KEY_ESC; code <= KEY_MICMUTE; ++code) codes.push_back(code);
  for (std::uint16_t code : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE}) codes.push_back(code);
  return codes;
}

// A press of what is held, or a release of what is not, sends nothing: the device's state
// stays what the events say.
void InputEvents::Button(std::vector<InputEvent>& out, std::uint16_t code, bool down) {
  if (down == (held_.count(code) != 0)) return;
  if (down)
    held_.insert(code);
  else
    held_.erase(code);
  Add(out, EV_KEY, code, down ? 1 : 0);
}

// The high-resolution axis takes every amount as it comes (120 to the notch, the units of
// mouse_event); the notch axis a notch each time the amounts add up to one, as a
// high-resolution wheel reports both.
void InputEvents::Wheel(std::vector<InputEvent>& out, std::uint16_t notches, std::uint16_t hiRes,
                        std::int32_t amount, std::int32_t& pending) {
  if (amount == 0) return;
  Add(out, EV_REL, hiRes, amount);
  pending += amount;
  const std::int32_t whole = pending / WHEEL_DELTA;
  if (whole == 0) return;
  pending -= whole * WHEEL_DELTA;
  Add(out, EV_REL, notches, whole);
}

}  // namespace platform::uinput
