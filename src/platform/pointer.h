// The mouse pointer: its position (GetCursorPos, SetCursorPos) and simulated mouse input
// (mouse_event). Back ends: x11 (XQueryPointer, XTest), wayland (a virtual pointer) and fake
// (platform/fake/fake_pointer.h).
#pragma once
#include <cstdint>

#include "platform/types.h"

namespace platform {

inline constexpr std::uint32_t MOUSEEVENTF_MOVE = 0x0001;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr std::uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr std::uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr std::uint32_t MOUSEEVENTF_MIDDLEDOWN = 0x0020;
inline constexpr std::uint32_t MOUSEEVENTF_MIDDLEUP = 0x0040;
inline constexpr std::uint32_t MOUSEEVENTF_WHEEL = 0x0800;
inline constexpr std::uint32_t MOUSEEVENTF_HWHEEL = 0x1000;
// One wheel notch.
inline constexpr std::int32_t WHEEL_DELTA = 120;

class PointerBackend {
 public:
  virtual ~PointerBackend() = default;
  virtual bool GetCursorPos(POINT* point) = 0;
  virtual bool SetCursorPos(std::int32_t x, std::int32_t y) = 0;
  virtual void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                           std::uintptr_t extraInfo) = 0;
};

PointerBackend& Pointer();

bool GetCursorPos(POINT* point);
bool SetCursorPos(std::int32_t x, std::int32_t y);
// Simulated mouse input: MOVE moves by (dx, dy) pixels exactly (no acceleration), the button
// flags press and release, WHEEL/HWHEEL scroll by data / WHEEL_DELTA notches (positive away
// from the user / to the right).
void mouse_event(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                 std::uintptr_t extraInfo);
// The extra information of the current message: always 0 here (simulated input is told apart
// by the device it comes from).
std::uintptr_t GetMessageExtraInfo();

}  // namespace platform
