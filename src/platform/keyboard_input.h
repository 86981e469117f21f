// Simulated key strokes for other programs (keybd_event) and the key codes behind them
// (MapVirtualKeyA). A virtual-key code is struck as the key that types its keysym in the
// keyboard layout in use. Back ends: x11 (XTest; the server's XTest device marks the keys as
// simulated), wayland (a virtual keyboard) and fake (platform/fake/fake_keyboard.h).
#pragma once
#include <cstdint>

namespace platform {

inline constexpr std::uint32_t KEYEVENTF_KEYUP = 0x0002;
inline constexpr std::uint32_t MAPVK_VK_TO_VSC = 0;

class KeyboardBackend {
 public:
  virtual ~KeyboardBackend() = default;
  virtual void keybd_event(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags,
                           std::uintptr_t extraInfo) = 0;
  virtual std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) = 0;
};

KeyboardBackend& Keyboard();

// Presses (flags 0) or releases (KEYEVENTF_KEYUP) the key of vk; a code without a key in the
// current layout does nothing.
void keybd_event(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo);
// MAPVK_VK_TO_VSC: the hardware key code of vk in the current layout, 0 when it has none.
std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType);

}  // namespace platform
