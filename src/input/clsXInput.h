// The gamepad poller: reads the first controller every millisecond, compares the reading with
// the last one (PadState) and raises an event for every change: buttons, the diagonal d-pad
// directions, sticks moving, leaving or entering their dead zone, triggers, connection.
// Needs: timers::Timer (the 1 ms poll), platform XInput, the key hook (removed on connection).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gamepad.h"
#include "timers/Timer.h"

namespace input {

// The gamepad's state, with its start values (input/input_state.h resets it).
struct PadValues {
  // The last reading, compared with every new one and then overwritten; the frame loop reads
  // its triggers.
  platform::XINPUT_STATE PadState{};
  // The dead zone's share of full deflection on each axis (settings; 0.15 by default).
  double DeadZone = 0.15;
};
extern PadValues Pad;
inline platform::XINPUT_STATE& PadState = Pad.PadState;
inline double& DeadZone = Pad.DeadZone;

// A state query's answer that a controller is there but gave no reading (besides 0, and
// platform::ERROR_DEVICE_NOT_CONNECTED for none).
inline constexpr std::uint32_t ERROR_CONNECTED_NOT_READ = 4306;

// A stick rests in its square dead zone: below DeadZone of full deflection on each axis.
bool IsStickDead(double x, double y);

class clsXInput {
 public:
  // Creates tmrInputState (1 ms) and starts it.
  clsXInput();
  // Stops tmrInputState and releases it.
  ~clsXInput();
  clsXInput(const clsXInput&) = delete;
  clsXInput& operator=(const clsXInput&) = delete;

  // Switches the controller's input on (XInputEnable TRUE).
  void EnablePad();
  // Battery type word followed by level word ("AlkalineLow"); empty when the query fails.
  std::string BatteryText(std::int32_t n);

  // Events, in declaration order. Each is raised by the operation of the same name without
  // "On"; a handler that throws does not keep the poll from raising the rest.
  std::function<void()> OnButtonADown, OnButtonAUp, OnButtonBDown, OnButtonBUp;
  std::function<void()> OnButtonXDown, OnButtonXUp, OnButtonYDown, OnButtonYUp;
  std::function<void()> OnButtonUpDown, OnButtonUpUp, OnButtonDownDown, OnButtonDownUp;
  std::function<void()> OnButtonLeftDown, OnButtonLeftUp, OnButtonRightDown, OnButtonRightUp;
  std::function<void()> OnButtonNEDown, OnButtonNEUp, OnButtonNWDown, OnButtonNWUp;
  std::function<void()> OnButtonSEDown, OnButtonSEUp, OnButtonSWDown, OnButtonSWUp;
  std::function<void()> OnButtonLSHDown, OnButtonLSHUp, OnButtonRSHDown, OnButtonRSHUp;
  std::function<void()> OnButtonLSDown, OnButtonLSUp, OnButtonRSDown, OnButtonRSUp;
  std::function<void()> OnButtonBackDown, OnButtonBackUp, OnButtonStartDown, OnButtonStartUp;
  std::function<void()> OnButtonGuideDown, OnButtonGuideUp;
  std::function<void()> OnDeviceConnected, OnDeviceDisconnected;
  // Raw stick values, -32768 to 32767, y positive up.
  std::function<void(double x, double y)> OnLThumbChange, OnLThumbAlive, OnLThumbDead;
  std::function<void(double x, double y)> OnRThumbChange, OnRThumbDead, OnRThumbAlive;
  // Trigger value 0 to 255.
  std::function<void(std::int32_t value)> OnLTriggerChange, OnRTriggerChange;

  void ButtonADown() { Raise(OnButtonADown); }
  void ButtonAUp() { Raise(OnButtonAUp); }
  void ButtonBDown() { Raise(OnButtonBDown); }
  void ButtonBUp() { Raise(OnButtonBUp); }
  void ButtonXDown() { Raise(OnButtonXDown); }
  void ButtonXUp() { Raise(OnButtonXUp); }
  void ButtonYDown() { Raise(OnButtonYDown); }
  void ButtonYUp() { Raise(OnButtonYUp); }
  void ButtonUpDown() { Raise(OnButtonUpDown); }
  void ButtonUpUp() { Raise(OnButtonUpUp); }
  void ButtonDownDown() { Raise(OnButtonDownDown); }
  void ButtonDownUp() { Raise(OnButtonDownUp); }
  void ButtonLeftDown() { Raise(OnButtonLeftDown); }
  void ButtonLeftUp() { Raise(OnButtonLeftUp); }
  void ButtonRightDown() { Raise(OnButtonRightDown); }
  void ButtonRightUp() { Raise(OnButtonRightUp); }
  void ButtonNEDown() { Raise(OnButtonNEDown); }
  void ButtonNEUp() { Raise(OnButtonNEUp); }
  void ButtonNWDown() { Raise(OnButtonNWDown); }
  void ButtonNWUp() { Raise(OnButtonNWUp); }
  void ButtonSEDown() { Raise(OnButtonSEDown); }
  void ButtonSEUp() { Raise(OnButtonSEUp); }
  void ButtonSWDown() { Raise(OnButtonSWDown); }
  void ButtonSWUp() { Raise(OnButtonSWUp); }
  void ButtonLSHDown() { Raise(OnButtonLSHDown); }
  void ButtonLSHUp() { Raise(OnButtonLSHUp); }
  void ButtonRSHDown() { Raise(OnButtonRSHDown); }
  void ButtonRSHUp() { Raise(OnButtonRSHUp); }
  void ButtonLSDown() { Raise(OnButtonLSDown); }
  void ButtonLSUp() { Raise(OnButtonLSUp); }
  void ButtonRSDown() { Raise(OnButtonRSDown); }
  void ButtonRSUp() { Raise(OnButtonRSUp); }
  void ButtonBackDown() { Raise(OnButtonBackDown); }
  void ButtonBackUp() { Raise(OnButtonBackUp); }
  void ButtonGuideDown() { Raise(OnButtonGuideDown); }
  void ButtonGuideUp() { Raise(OnButtonGuideUp); }
  void ButtonStartDown() { Raise(OnButtonStartDown); }
  void ButtonStartUp() { Raise(OnButtonStartUp); }
  void DeviceConnected() { Raise(OnDeviceConnected); }
  void DeviceDisconnected() { Raise(OnDeviceDisconnected); }
  void LThumbChange(double x, double y) { Raise(OnLThumbChange, x, y); }
  void LThumbAlive(double x, double y) { Raise(OnLThumbAlive, x, y); }
  void LThumbDead(double x, double y) { Raise(OnLThumbDead, x, y); }
  void RThumbChange(double x, double y) { Raise(OnRThumbChange, x, y); }
  void RThumbDead(double x, double y) { Raise(OnRThumbDead, x, y); }
  void RThumbAlive(double x, double y) { Raise(OnRThumbAlive, x, y); }
  void LTriggerChange(std::int32_t value) { Raise(OnLTriggerChange, value); }
  void RTriggerChange(std::int32_t value) { Raise(OnRTriggerChange, value); }

 private:
  template <typename... Args>
  static void Raise(const std::function<void(Args...)>& event, Args... args) {
    try {
      if (event) event(args...);
    } catch (...) {
    }
  }

  void tmrInputState_Timer();
  void Connect();
  using StickEvent = void (clsXInput::*)(double x, double y);
  // Sticks (left, then right), then triggers, against PadState.
  void CompareAxes(const platform::XINPUT_GAMEPAD& reading);
  void CompareStick(std::int16_t x, std::int16_t y, std::int16_t lastX, std::int16_t lastY,
                    bool& deadFlag, StickEvent change, StickEvent alive, StickEvent dead);
  // Each button in order, with the diagonals of the d-pad.
  void CompareButtons(std::uint16_t buttons);

  std::shared_ptr<timers::Timer> tmrInputState;
  bool connected_ = false;
  // A stick starts at rest: its first push out of the dead zone raises Alive (otherwise the
  // main form, which starts with both sticks dead, would ignore it until a second push).
  bool lThumbDead_ = true;
  bool rThumbDead_ = true;
  // Held flags in the order A, B, X, Y, Up, Down, Left, Right, LSH, RSH, LS, RS, Back, Start.
  bool held_[15] = {};
};

}  // namespace input
