// The gamepad poller and its events.
#include "input/clsXInput.h"

#include <cmath>

#include "input/modKeyHook.h"

namespace input {

PadValues Pad;

namespace {

// A d-pad direction's diagonals: the perpendicular directions and the diagonal each makes.
struct Diagonal {
  std::uint16_t perpendicular;
  void (clsXInput::*down)();
  void (clsXInput::*up)();
};

struct PadButton {
  std::uint16_t mask;
  void (clsXInput::*down)();
  void (clsXInput::*up)();
  // Checked in order, the first one held wins; none for buttons off the d-pad.
  Diagonal diagonals[2];
};

using C = clsXInput;
constexpr Diagonal kNone{0, nullptr, nullptr};
const PadButton kButtons[15] = {
    {platform::XINPUT_GAMEPAD_A, &C::ButtonADown, &C::ButtonAUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_B, &C::ButtonBDown, &C::ButtonBUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_X, &C::ButtonXDown, &C::ButtonXUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_Y, &C::ButtonYDown, &C::ButtonYUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_DPAD_UP,
     &C::ButtonUpDown,
     &C::ButtonUpUp,
     {{platform::XINPUT_GAMEPAD_DPAD_LEFT, &C::ButtonNWDown, &C::ButtonNWUp},
      {platform::XINPUT_GAMEPAD_DPAD_RIGHT, &C::ButtonNEDown, &C::ButtonNEUp}}},
    {platform::XINPUT_GAMEPAD_DPAD_DOWN,
     &C::ButtonDownDown,
     &C::ButtonDownUp,
     {{platform::XINPUT_GAMEPAD_DPAD_LEFT, &C::ButtonSWDown, &C::ButtonSWUp},
      {platform::XINPUT_GAMEPAD_DPAD_RIGHT, &C::ButtonSEDown, &C::ButtonSEUp}}},
    {platform::XINPUT_GAMEPAD_DPAD_LEFT,
     &C::ButtonLeftDown,
     &C::ButtonLeftUp,
     {{platform::XINPUT_GAMEPAD_DPAD_UP, &C::ButtonNWDown, &C::ButtonNWUp},
      {platform::XINPUT_GAMEPAD_DPAD_DOWN, &C::ButtonSWDown, &C::ButtonSWUp}}},
    {platform::XINPUT_GAMEPAD_DPAD_RIGHT,
     &C::ButtonRightDown,
     &C::ButtonRightUp,
     {{platform::XINPUT_GAMEPAD_DPAD_UP, &C::ButtonNEDown, &C::ButtonNEUp},
      {platform::XINPUT_GAMEPAD_DPAD_DOWN, &C::ButtonSEDown, &C::ButtonSEUp}}},
    {platform::XINPUT_GAMEPAD_LEFT_SHOULDER, &C::ButtonLSHDown, &C::ButtonLSHUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_RIGHT_SHOULDER, &C::ButtonRSHDown, &C::ButtonRSHUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_LEFT_THUMB, &C::ButtonLSDown, &C::ButtonLSUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_RIGHT_THUMB, &C::ButtonRSDown, &C::ButtonRSUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_BACK, &C::ButtonBackDown, &C::ButtonBackUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_START, &C::ButtonStartDown, &C::ButtonStartUp, {kNone, kNone}},
    {platform::XINPUT_GAMEPAD_GUIDE, &C::ButtonGuideDown, &C::ButtonGuideUp, {kNone, kNone}},
};

const char* BatteryTypeWord(std::uint8_t type) {
  switch (type) {
    case 0:
      return "Estimating";
    case 1:
      return "Wired";
    case 2:
      return "Alkaline";
    case 3:
      return "Rechargeable";
    case 255:
      return "Charging";
    default:
      return "";
  }
}

const char* BatteryLevelWord(std::uint8_t level) {
  switch (level) {
    case 0:
      return "Dead";
    case 1:
      return "Low";
    case 2:
      return "Good";
    case 3:
      return "Full";
    default:
      return "";
  }
}

}  // namespace

bool IsStickDead(double x, double y) {
  return std::abs(x) / 32767 < DeadZone && std::abs(y) / 32767 < DeadZone;
}

clsXInput::clsXInput() : tmrInputState(timers::Timer::Create()) {
  tmrInputState->OnTimer = [this] { tmrInputState_Timer(); };
  tmrInputState->Interval = 1;
  tmrInputState->Enabled(true);
}

clsXInput::~clsXInput() {
  tmrInputState->Enabled(false);
  tmrInputState.reset();
}

void clsXInput::EnablePad() {
  try {
    platform::XInputEnable(true);
  } catch (...) {
  }
}

std::string clsXInput::BatteryText(std::int32_t n) {
  platform::XINPUT_BATTERY_INFORMATION info;
  std::uint32_t r;
  try {
    r = platform::XInputGetBatteryInformation(static_cast<std::uint32_t>(n),
                                              platform::BATTERY_DEVTYPE_GAMEPAD, &info);
  } catch (...) {
    r = platform::ERROR_DEVICE_NOT_CONNECTED;
  }
  if (r != platform::ERROR_SUCCESS) return "";
  return std::string(BatteryTypeWord(info.BatteryType)) + BatteryLevelWord(info.BatteryLevel);
}

void clsXInput::tmrInputState_Timer() {
  platform::XINPUT_STATE reading;
  std::uint32_t r;
  try {
    r = platform::XInputGetState(0, &reading);
  } catch (...) {
    r = platform::ERROR_DEVICE_NOT_CONNECTED;
  }
  if (r == platform::ERROR_DEVICE_NOT_CONNECTED) {
    if (connected_) {
      connected_ = false;
      DeviceDisconnected();
    }
  } else if (r == ERROR_CONNECTED_NOT_READ) {
    Connect();
  } else if (r == platform::ERROR_SUCCESS) {
    Connect();
    CompareAxes(reading.Gamepad);
    PadState = reading;
    CompareButtons(reading.Gamepad.wButtons);
  }
}

void clsXInput::Connect() {
  if (connected_) return;
  connected_ = true;
  DeviceConnected();
  RemoveKeyHook();
}

void clsXInput::CompareAxes(const platform::XINPUT_GAMEPAD& reading) {
  const platform::XINPUT_GAMEPAD& last = PadState.Gamepad;
  CompareStick(reading.sThumbLX, reading.sThumbLY, last.sThumbLX, last.sThumbLY, lThumbDead_,
               &C::LThumbChange, &C::LThumbAlive, &C::LThumbDead);
  CompareStick(reading.sThumbRX, reading.sThumbRY, last.sThumbRX, last.sThumbRY, rThumbDead_,
               &C::RThumbChange, &C::RThumbAlive, &C::RThumbDead);
  if (reading.bLeftTrigger != last.bLeftTrigger) LTriggerChange(reading.bLeftTrigger);
  if (reading.bRightTrigger != last.bRightTrigger) RTriggerChange(reading.bRightTrigger);
}

void clsXInput::CompareStick(std::int16_t x, std::int16_t y, std::int16_t lastX, std::int16_t lastY,
                             bool& deadFlag, StickEvent change, StickEvent alive, StickEvent dead) {
  if (x == lastX && y == lastY) return;
  (this->*change)(x, y);
  if (deadFlag && !IsStickDead(x, y)) {
    deadFlag = false;
    (this->*alive)(x, y);
  } else if (!deadFlag && IsStickDead(x, y)) {
    deadFlag = true;
    (this->*dead)(x, y);
  }
}

void clsXInput::CompareButtons(std::uint16_t buttons) {
  for (int i = 0; i < 15; ++i) {
    const PadButton& b = kButtons[i];
    const bool pressed = (buttons & b.mask) != 0;
    if (held_[i] == pressed) continue;
    held_[i] = pressed;
    (this->*(pressed ? b.down : b.up))();
    for (const Diagonal& d : b.diagonals) {
      if (d.perpendicular != 0 && (buttons & d.perpendicular) != 0) {
        (this->*(pressed ? d.down : d.up))();
        break;
      }
    }
  }
}

}  // namespace input
