// The tables of held keys, indexed by virtual-key code from -3 to 255: KeyState (the real
// keyboard, written by the key hook's handlers) and PadKeyState (keys the gamepad emulation
// holds, written by the frame loop). An index outside the table reads as not held and is not
// written.
#pragma once
#include <array>
#include <cstdint>

namespace app {

class KeyTable {
 public:
  static constexpr int First = -3;
  static constexpr int Last = 255;

  bool operator[](std::int32_t vk) const { return InRange(vk) && held_[Slot(vk)]; }
  void Set(std::int32_t vk, bool held) {
    if (InRange(vk)) held_[Slot(vk)] = held;
  }

 private:
  static bool InRange(std::int32_t vk) { return vk >= First && vk <= Last; }
  static std::size_t Slot(std::int32_t vk) { return static_cast<std::size_t>(vk - First); }
  std::array<bool, Last - First + 1> held_{};
};

extern KeyTable KeyState;
extern KeyTable PadKeyState;

// Releases every key of PadKeyState.
void ClearPadKeys();

}  // namespace app
