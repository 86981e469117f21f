#include "platform/wayland/simulated_pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>

#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"

namespace platform::wayland {

bool SimulatedPointer::GetCursorPos(POINT* point) {
  *point = PointerPosition();
  return true;
}

bool SimulatedPointer::SetCursorPos(std::int32_t x, std::int32_t y) {
  if (!Ready()) return false;
  MoveTo(x, y);
  Flush();
  return true;
}

void SimulatedPointer::mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy,
                                   std::int32_t data, std::uintptr_t) {
  if (!Ready()) return;
  if ((flags & MOUSEEVENTF_MOVE) != 0) {
    const POINT at = PointerPosition();
    MoveTo(at.x + dx, at.y + dy);
  }
  if ((flags & ~MOUSEEVENTF_MOVE) != 0) BeforeButtons();
  const struct {
    std::uint32_t flag;
    std::uint32_t code;
    bool down;
  } buttons[] = {
      {MOUSEEVENTF_LEFTDOWN, BTN_LEFT, true},     {MOUSEEVENTF_LEFTUP, BTN_LEFT, false},
      {MOUSEEVENTF_RIGHTDOWN, BTN_RIGHT, true},   {MOUSEEVENTF_RIGHTUP, BTN_RIGHT, false},
      {MOUSEEVENTF_MIDDLEDOWN, BTN_MIDDLE, true}, {MOUSEEVENTF_MIDDLEUP, BTN_MIDDLE, false}};
  for (const auto& b : buttons)
    if ((flags & b.flag) != 0) Button(b.code, b.down);
  // Away from the user is up on the wheel, negative on Wayland's vertical axis.
  if ((flags & MOUSEEVENTF_WHEEL) != 0) {
    const std::int32_t notches = vertical_.Take(-data);
    if (notches != 0) WheelDevice(WL_POINTER_AXIS_VERTICAL_SCROLL, notches);
  }
  if ((flags & MOUSEEVENTF_HWHEEL) != 0) {
    const std::int32_t notches = horizontal_.Take(data);
    if (notches != 0) WheelDevice(WL_POINTER_AXIS_HORIZONTAL_SCROLL, notches);
  }
  Flush();
}

void SimulatedPointer::ReleaseAll() {
  if (held_.empty() || !Ready()) return;
  const std::set<std::uint32_t> held = held_;
  for (std::uint32_t code : held) Button(code, false);
  Flush();
}

// Clamped to the output.
void SimulatedPointer::MoveTo(std::int32_t x, std::int32_t y) {
  const Output& o = Session().outputInfo;
  if (o.width <= 0 || o.height <= 0) return;
  x = std::clamp(x, o.x, o.x + o.width - 1);
  y = std::clamp(y, o.y, o.y + o.height - 1);
  MoveDevice(x, y);
  NotePointerPosition(POINT{x, y});
}

void SimulatedPointer::Button(std::uint32_t code, bool down) {
  if (down)
    held_.insert(code);
  else
    held_.erase(code);
  ButtonDevice(code, down);
}

}  // namespace platform::wayland
