// The main form's handlers of the gamepad's events and its battery poll: a connection trades
// the keyboard hook for the gamepad and back, the buttons go to the actions of the world and
// the desktop, the sticks and triggers into the state the frame loop reads. Buttons whose
// desktop actions do not exist yet do the part that exists (the world's shots).
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "desktop/modProcesses.h"
#include "input/modInputSimulation.h"
#include "input/modKeyHook.h"
#include "input/modScreenKeyboard.h"
#include "platform/loop.h"
#include "platform/pointer.h"

namespace app {

namespace {

// A stick value as the 16-bit field of PadState: rounded, halves to even.
std::int16_t Round16(double v) {
  return static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

}  // namespace

void frmMain::WireGamepad() {
  using input::KeyboardDirection;
  input::clsXInput& x = *xinputClass;
  // While the keyboard on screen is open the buttons drive it alone.
  const auto keyboard = [] { return input::ScreenKeyboardOpen(); };
  const auto direction = [keyboard](KeyboardDirection d, std::int32_t vk) {
    return std::pair<std::function<void()>, std::function<void()>>{
        [keyboard, d, vk] {
          if (keyboard())
            input::KeyboardDirectionDown(d);
          else
            input::PressArrowKey(vk);
        },
        [d] { input::KeyboardDirectionUp(d); }};
  };
  x.OnDeviceConnected = [this] { xinputClass_OnDeviceConnected(); };
  x.OnDeviceDisconnected = [this] { xinputClass_OnDeviceDisconnected(); };
  x.OnButtonADown = [this] { xinputClass_OnButtonADown(); };
  x.OnButtonAUp = [] { input::PadPrimaryRelease(); };
  x.OnButtonBDown = [this] { xinputClass_OnButtonBDown(); };
  x.OnButtonXDown = [keyboard] {
    if (keyboard())
      input::KeyboardSpace();
    else
      input::PadCloseWindow();
  };
  x.OnButtonYDown = [this, keyboard] {
    if (core::DesktopMode && core::BackHeld)
      ToggleScreenKeyboard();
    else if (!keyboard())
      input::ToggleDesktopMode();
  };
  x.OnButtonGuideDown = [this] {
    if (core::DesktopMode) ToggleScreenKeyboard();
  };
  std::tie(x.OnButtonUpDown, x.OnButtonUpUp) = direction(KeyboardDirection::Up, 38);
  std::tie(x.OnButtonDownDown, x.OnButtonDownUp) = direction(KeyboardDirection::Down, 40);
  std::tie(x.OnButtonLeftDown, x.OnButtonLeftUp) = direction(KeyboardDirection::Left, 37);
  std::tie(x.OnButtonRightDown, x.OnButtonRightUp) = direction(KeyboardDirection::Right, 39);
  x.OnButtonLSHDown = [keyboard] {
    if (keyboard())
      input::KeyboardShift();
    else
      input::MinimizeTarget();
  };
  x.OnButtonRSHDown = [keyboard] {
    if (keyboard())
      input::KeyboardSymbols();
    else
      input::MaximizeTarget();
  };
  x.OnButtonLSDown = [keyboard] {
    if (!keyboard()) input::SendWindowBack();
  };
  x.OnButtonRSDown = [keyboard] {
    if (!keyboard()) input::BringWindowFront();
  };
  x.OnButtonStartDown = [this] { xinputClass_OnButtonStartDown(); };
  x.OnButtonStartUp = [this] { xinputClass_OnButtonStartUp(); };
  x.OnButtonBackDown = [this] { xinputClass_OnButtonBackDown(); };
  x.OnButtonBackUp = [this] { xinputClass_OnButtonBackUp(); };
  x.OnLThumbChange = [this](double px, double py) { xinputClass_OnLThumbChange(px, py); };
  x.OnRThumbChange = [this](double px, double py) { xinputClass_OnRThumbChange(px, py); };
  x.OnLThumbDead = [this](double px, double py) { xinputClass_OnLThumbDead(px, py); };
  x.OnRThumbDead = [this](double px, double py) { xinputClass_OnRThumbDead(px, py); };
  x.OnLThumbAlive = [this](double px, double py) { xinputClass_OnLThumbAlive(px, py); };
  x.OnRThumbAlive = [this](double px, double py) { xinputClass_OnRThumbAlive(px, py); };
  x.OnLTriggerChange = [this](std::int32_t v) { xinputClass_OnLTriggerChange(v); };
  x.OnRTriggerChange = [this](std::int32_t v) { xinputClass_OnRTriggerChange(v); };
}

void frmMain::ToggleScreenKeyboard() {
  std::string error;
  if (!input::ToggleScreenKeyboard(&error) && consoleClass)
    consoleClass->Print("The keyboard on screen cannot open: " + error);
}

void frmMain::xinputClass_OnDeviceConnected() {
  core::isconnected = true;
  input::RemoveKeyHook();
}

void frmMain::xinputClass_OnDeviceDisconnected() {
  core::isconnected = false;
  input::InstallKeyHook();
  input::ReleaseSimulatedInput();
}

void frmMain::xinputClass_OnButtonADown() {
  if (input::ScreenKeyboardOpen())
    input::KeyboardTypeHighlighted();
  else
    input::PadPrimaryPress();
}

void frmMain::xinputClass_OnButtonBDown() {
  if (input::ScreenKeyboardOpen())
    input::KeyboardBackspace();
  else
    input::PadCancel();
}

void frmMain::xinputClass_OnButtonStartDown() {
  if (input::ScreenKeyboardOpen())
    input::KeyboardEnter();
  else
    desktop::KillProcessByName("TarvelContextMenu.exe");
}

void frmMain::xinputClass_OnButtonStartUp() {
  if (!input::ScreenKeyboardOpen()) input::PadSecondaryClick();
}

void frmMain::xinputClass_OnButtonBackDown() {
  core::BackHeld = true;
}

void frmMain::xinputClass_OnButtonBackUp() {
  core::BackHeld = false;
}

void frmMain::xinputClass_OnLThumbChange(double x, double y) {
  LThumb = ThumbPosition{x / 32767, y / 32767};
  input::PadState.Gamepad.sThumbLX = Round16(x);
  input::PadState.Gamepad.sThumbLY = Round16(y);
}

void frmMain::xinputClass_OnRThumbChange(double x, double y) {
  RThumb = ThumbPosition{x / 32767, y / 32767};
  input::PadState.Gamepad.sThumbRX = Round16(x);
  input::PadState.Gamepad.sThumbRY = Round16(y);
}

void frmMain::xinputClass_OnLThumbDead(double, double) {
  LThumbDead = true;
}

void frmMain::xinputClass_OnRThumbDead(double, double) {
  RThumbDead = true;
}

void frmMain::xinputClass_OnLThumbAlive(double, double) {
  LThumbDead = false;
  CentrePointerInWorld();
}

void frmMain::xinputClass_OnRThumbAlive(double, double) {
  RThumbDead = false;
  CentrePointerInWorld();
}

void frmMain::CentrePointerInWorld() {
  if (core::DesktopMode) return;
  MeasureScreen();
  platform::SetCursorPos(core::ScreenCentre.x, core::ScreenCentre.y);
}

void frmMain::xinputClass_OnLTriggerChange(std::int32_t value) {
  input::PadState.Gamepad.bLeftTrigger = static_cast<std::uint8_t>(value);
  if (input::ScreenKeyboardOpen()) input::KeyboardTrigger(true, static_cast<std::uint8_t>(value));
}

void frmMain::xinputClass_OnRTriggerChange(std::int32_t value) {
  input::PadState.Gamepad.bRightTrigger = static_cast<std::uint8_t>(value);
  if (input::ScreenKeyboardOpen()) input::KeyboardTrigger(false, static_cast<std::uint8_t>(value));
}

void frmMain::TMRPollBatteries_Timer() {
  const std::string text = xinputClass ? xinputClass->BatteryText(0) : std::string();
  // Not in the battery text itself: a user wants to see that the battery runs low.
  if (BatteryNotice.Due(text, platform::GetTickCount()) && consoleClass)
    consoleClass->Print(input::BatteryLowNotice);
}

}  // namespace app
