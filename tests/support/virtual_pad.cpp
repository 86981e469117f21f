// The virtual test pad over SDL_JoystickAttachVirtualEx.
#include "virtual_pad.h"

namespace testsupport {

VirtualPad::VirtualPad() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  Plug();
}

VirtualPad::~VirtualPad() {
  Unplug();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::Button(SDL_GameControllerButton button, bool down) {
  SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::Axis(SDL_GameControllerAxis axis, std::int16_t value) {
  SDL_JoystickSetVirtualAxis(joystick_, axis, value);
}

void VirtualPad::Trigger(SDL_GameControllerAxis axis, std::uint8_t value) {
  // The virtual pad's triggers are full-range axes: released is the axis minimum.
  SDL_JoystickSetVirtualAxis(joystick_, axis,
                             static_cast<Sint16>(SDL_JOYSTICK_AXIS_MIN + value * 65535 / 255));
}

void VirtualPad::Unplug() {
  if (joystick_ == nullptr) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
}

void VirtualPad::Plug() {
  if (joystick_ != nullptr) return;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x045e;
  desc.product_id = 0x028e;
  desc.name = "Test pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return;
  joystick_ = SDL_JoystickOpen(index);
  if (joystick_ == nullptr) return;
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
}

}  // namespace testsupport
