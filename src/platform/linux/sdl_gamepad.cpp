// XInput over SDL2 game controllers: one controller under user index 0, read on demand.
#include "platform/linux/sdl_gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <set>

namespace platform {

namespace {

struct ButtonMap {
  SDL_GameControllerButton sdl;
  std::uint16_t mask;
};

// SDL's buttons are positional (A is the bottom face button), as XInput's are.
constexpr ButtonMap kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
    {SDL_CONTROLLER_BUTTON_GUIDE, XINPUT_GAMEPAD_GUIDE},
};

// SDL's trigger axis runs 0 to 32767; XInput's trigger is a byte.
std::uint8_t TriggerByte(Sint16 axis) {
  int v = std::max<int>(axis, 0);
  return static_cast<std::uint8_t>((v * 255 + 16383) / 32767);
}

// SDL's stick y grows downwards, XInput's upwards; the centre stays 0.
std::int16_t StickUp(Sint16 axis) {
  return static_cast<std::int16_t>(std::min(-static_cast<int>(axis), 32767));
}

class SdlGamepadBackend final : public XInputBackend {
 public:
  std::uint32_t GetState(std::uint32_t userIndex, XINPUT_STATE* state) override {
    SDL_GameController* pad = Controller(userIndex);
    if (pad == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
    XINPUT_GAMEPAD reading;
    if (enabled_) reading = Read(pad);
    if (reading != last_) ++packet_;
    last_ = reading;
    state->dwPacketNumber = packet_;
    state->Gamepad = reading;
    return ERROR_SUCCESS;
  }

  std::uint32_t GetBatteryInformation(std::uint32_t userIndex, std::uint8_t devType,
                                      XINPUT_BATTERY_INFORMATION* info) override {
    SDL_GameController* pad = Controller(userIndex);
    if (pad == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
    if (devType != BATTERY_DEVTYPE_GAMEPAD) {
      // No headset is ever attached to an SDL controller.
      *info = {BATTERY_TYPE_DISCONNECTED, BATTERY_LEVEL_EMPTY};
      return ERROR_SUCCESS;
    }
    return BatteryOfPowerLevel(SDL_JoystickCurrentPowerLevel(SDL_GameControllerGetJoystick(pad)),
                               info);
  }

  void Enable(bool enable) override { enabled_ = enable; }

 private:
  bool Start() {
    if (started_) return ready_;
    started_ = true;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (ready_) {
      // Read on demand, never queued (see the header).
      SDL_GameControllerEventState(SDL_IGNORE);
      SDL_JoystickEventState(SDL_IGNORE);
    }
    return ready_;
  }

  // The controller under user index 0 after bringing SDL's view of the devices up to date,
  // or nullptr.
  SDL_GameController* Controller(std::uint32_t userIndex) {
    if (userIndex != 0 || !Start()) return nullptr;
    SDL_GameControllerUpdate();
    if (pad_ != nullptr && !SDL_GameControllerGetAttached(pad_)) {
      SDL_GameControllerClose(pad_);
      pad_ = nullptr;
    }
    if (pad_ == nullptr) pad_ = OpenFirst();
    return pad_;
  }

  SDL_GameController* OpenFirst() {
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
      if (refused_.count(id) != 0) continue;
      if (SDL_GameController* pad = SDL_GameControllerOpen(i)) return pad;
      // A device that cannot be opened (no access) is not retried on every reading.
      refused_.insert(id);
    }
    return nullptr;
  }

  static XINPUT_GAMEPAD Read(SDL_GameController* pad) {
    XINPUT_GAMEPAD g;
    for (const ButtonMap& b : kButtons) {
      if (SDL_GameControllerGetButton(pad, b.sdl) != 0) g.wButtons |= b.mask;
    }
    g.bLeftTrigger = TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    g.bRightTrigger = TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    g.sThumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    g.sThumbLY = StickUp(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    g.sThumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    g.sThumbRY = StickUp(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    return g;
  }

  bool started_ = false;
  bool ready_ = false;
  bool enabled_ = true;
  SDL_GameController* pad_ = nullptr;
  std::set<SDL_JoystickID> refused_;
  XINPUT_GAMEPAD last_;
  std::uint32_t packet_ = 0;
};

}  // namespace

// SDL tells wired from battery-powered, not the battery's kind.
std::uint32_t BatteryOfPowerLevel(int level, XINPUT_BATTERY_INFORMATION* info) {
  switch (level) {
    case SDL_JOYSTICK_POWER_WIRED:
      *info = {BATTERY_TYPE_WIRED, BATTERY_LEVEL_FULL};
      return ERROR_SUCCESS;
    case SDL_JOYSTICK_POWER_EMPTY:
      *info = {BATTERY_TYPE_UNTOLD, BATTERY_LEVEL_EMPTY};
      return ERROR_SUCCESS;
    case SDL_JOYSTICK_POWER_LOW:
      *info = {BATTERY_TYPE_UNTOLD, BATTERY_LEVEL_LOW};
      return ERROR_SUCCESS;
    case SDL_JOYSTICK_POWER_MEDIUM:
      *info = {BATTERY_TYPE_UNTOLD, BATTERY_LEVEL_MEDIUM};
      return ERROR_SUCCESS;
    case SDL_JOYSTICK_POWER_FULL:
    case SDL_JOYSTICK_POWER_MAX:
      *info = {BATTERY_TYPE_UNTOLD, BATTERY_LEVEL_FULL};
      return ERROR_SUCCESS;
    default:  // SDL_JOYSTICK_POWER_UNKNOWN: the controller does not report it
      return ERROR_NOT_SUPPORTED;
  }
}

XInputBackend& SdlGamepad() {
  static auto* backend = new SdlGamepadBackend;
  return *backend;
}

}  // namespace platform
