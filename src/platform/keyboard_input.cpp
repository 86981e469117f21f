// The keyboard back end in use and the simulated-key calls.
#include "platform/keyboard_input.h"

#include "platform/wayland/wayland_backends.h"
#include "platform/wayland/wayland_session.h"

namespace platform {

KeyboardBackend& LinuxKeyboard();

namespace {
KeyboardBackend* installed = nullptr;
}

KeyboardBackend& Keyboard() {
  if (installed != nullptr) return *installed;
  return wayland::Active() ? wayland::WaylandKeyboard() : LinuxKeyboard();
}

void UseKeyboardBackend(KeyboardBackend* backend) {
  installed = backend;
}

void keybd_event(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags,
                 std::uintptr_t extraInfo) {
  Keyboard().keybd_event(vk, scan, flags, extraInfo);
}

std::uint32_t MapVirtualKeyA(std::uint32_t code, std::uint32_t mapType) {
  return Keyboard().MapVirtualKeyA(code, mapType);
}

}  // namespace platform
