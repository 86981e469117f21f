// The keyboard back end in use and the simulated-key calls.
#include "platform/keyboard_input.h"

#include "platform/services.h"

namespace platform {

KeyboardBackend& Keyboard() {
  return Service(&Services::keyboard);
}

void keybd_event(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags,
                 std::uintptr_t extraInfo) {
  Keyboard().keybd_event(vk, scan, flags, extraInfo);
}

std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) {
  return Keyboard().MapVirtualKeyA(code, mapType);
}

}  // namespace platform
