// The in-memory keyboard.
#include "platform/fake/fake_keyboard.h"

#include "platform/services.h"

namespace platform::fake {

FakeKeyboard::FakeKeyboard() {
  UseService(&Services::keyboard, this);
}

FakeKeyboard::~FakeKeyboard() {
  UseService(&Services::keyboard, nullptr);
}

void FakeKeyboard::keybd_event(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags,
                               std::uintptr_t extraInfo) {
  events.push_back(KeyEvent{vk, scan, flags, extraInfo});
}

std::uint32_t FakeKeyboard::MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) {
  return mapType == MAPVK_VK_TO_VSC ? (code + 8) & 0xFF : 0;
}

}  // namespace platform::fake
