// What the platform's simulated input (mouse_event, SetCursorPos, keybd_event) becomes on an
// input device of the program's own: the kernel's input events, for a device with an absolute
// pointer over the screen, three buttons, vertical and horizontal wheels in whole notches and
// high-resolution steps, and the keys of a keyboard. The pointer is absolute so that it moves
// by exactly the pixels asked: a session accelerates a relative device's steps. Kept apart from
// the device so that tests read the events.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "platform/types.h"

namespace platform::uinput {

struct InputEvent {
  std::uint16_t type = 0, code = 0;
  std::int32_t value = 0;
  bool operator==(const InputEvent&) const = default;
};

class InputEvents {
 public:
  // The screen the pointer's axes span (the session's virtual screen).
  explicit InputEvents(RECT screen) : screen_(screen) {}
  RECT Screen() const { return screen_; }

  // The pointer to (x, y), clamped to the screen; the new position is Position().
  std::vector<InputEvent> MoveTo(POINT to);
  // mouse_event's flags and data from the pointer at `from`: motion by exactly (dx, dy),
  // buttons, wheel amounts in 1/120 of a notch (positive away from the user / to the right).
  std::vector<InputEvent> Mouse(std::uint32_t flags, std::int32_t dx, std::int32_t dy,
                                std::int32_t data, POINT from);
  // keybd_event: the key of vk in the US layout pressed or released; nothing for a code
  // without a key.
  std::vector<InputEvent> Key(std::uint32_t vk, bool down);
  // Releases every button and key held.
  std::vector<InputEvent> ReleaseAll();

  POINT Position() const { return at_; }
  // Every key and button code such a device has (for its set-up).
  static std::vector<std::uint16_t> KeyCodes();

 private:
  void Button(std::vector<InputEvent>& out, std::uint16_t code, bool down);
  void Wheel(std::vector<InputEvent>& out, std::uint16_t notches, std::uint16_t hiRes,
             std::int32_t amount, std::int32_t& pending);

  RECT screen_;
  POINT at_{};
  std::set<std::uint16_t> held_;
  std::int32_t pendingVertical_ = 0, pendingHorizontal_ = 0;
};

}  // namespace platform::uinput
