// SDL's virtual game controller for tests: an Xbox 360 type pad (vendor 045e, product 028e)
// that the platform's gamepad sees like a plugged-in one. Buttons, sticks and triggers are
// set here and take effect at the platform's next reading.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace testsupport {

class VirtualPad {
 public:
  // Plugs the pad in, at rest (sticks centred, triggers released).
  VirtualPad();
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Ok() const { return joystick_ != nullptr; }
  void Button(SDL_GameControllerButton button, bool down);
  // A stick axis as SDL gives it: -32768 to 32767, y positive down.
  void Axis(SDL_GameControllerAxis axis, std::int16_t value);
  // A trigger as a byte, 0 released to 255 fully pressed.
  void Trigger(SDL_GameControllerAxis axis, std::uint8_t value);
  void Unplug();
  // Plugs the pad in again as a new device, at rest.
  void Plug();

 private:
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace testsupport
