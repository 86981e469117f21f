// An in-memory keyboard for unit tests: the simulated key events recorded in order.
#pragma once
#include <vector>

#include "platform/keyboard_input.h"

namespace platform::fake {

struct KeyEvent {
  std::uint8_t vk = 0;
  std::uint8_t scan = 0;
  std::uint32_t flags = 0;
  std::uintptr_t extraInfo = 0;
  bool operator==(const KeyEvent&) const = default;
};

class FakeKeyboard final : public KeyboardBackend {
 public:
  // Installs itself as the keyboard back end for its lifetime.
  FakeKeyboard();
  ~FakeKeyboard() override;
  FakeKeyboard(const FakeKeyboard&) = delete;
  FakeKeyboard& operator=(const FakeKeyboard&) = delete;

  std::vector<KeyEvent> events;

  void keybd_event(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags,
                   std::uintptr_t extraInfo) override;
  // The scan code of a key is its code plus 8 (as X numbers keys), cut to a byte.
  std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) override;
};

}  // namespace platform::fake
