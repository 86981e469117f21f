// The platform's XInput stand-in on SDL game controllers, read through SDL's virtual pad:
// record layout and values, hot-plugging, XInputEnable, battery levels, background input.
#include <SDL.h>
#include <gtest/gtest.h>

#include "input/clsXInput.h"
#include "platform/fake/fake_gamepad.h"
#include "platform/fake/fake_loop.h"
#include "platform/gamepad.h"
#include "platform/linux/sdl_gamepad.h"
#include "platform/sdl_windows.h"
#include "support/virtual_pad.h"
#include "support/xserver.h"

namespace {

using namespace platform;

XINPUT_GAMEPAD Read() {
  XINPUT_STATE state;
  EXPECT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
  return state.Gamepad;
}

TEST(SdlGamepad, NoControllerIsNotConnected) {
  XINPUT_STATE state;
  XINPUT_BATTERY_INFORMATION battery;
  EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(XInputGetBatteryInformation(0, BATTERY_DEVTYPE_GAMEPAD, &battery),
            ERROR_DEVICE_NOT_CONNECTED);
}

TEST(SdlGamepad, ButtonsReadWithTheirMasks) {
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  EXPECT_EQ(Read(), XINPUT_GAMEPAD{});
  const struct {
    SDL_GameControllerButton button;
    std::uint16_t mask;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
      {SDL_CONTROLLER_BUTTON_START, 0x0010},
      {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
      {SDL_CONTROLLER_BUTTON_A, 0x1000},
      {SDL_CONTROLLER_BUTTON_B, 0x2000},
      {SDL_CONTROLLER_BUTTON_X, 0x4000},
      {SDL_CONTROLLER_BUTTON_Y, 0x8000},
      // The bit XInput's extended reading gives Guide.
      {SDL_CONTROLLER_BUTTON_GUIDE, 0x0400},
  };
  for (const auto& c : cases) {
    pad.Button(c.button, true);
    EXPECT_EQ(Read().wButtons, c.mask) << "button " << c.button;
    pad.Button(c.button, false);
  }
}

TEST(SdlGamepad, SticksAreUpPositiveAndTriggersAreBytes) {
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  // SDL takes a trigger's first reading as its rest position.
  EXPECT_EQ(Read(), XINPUT_GAMEPAD{});
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 5000);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed fully forward
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);  // pulled fully back
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 255);
  XINPUT_GAMEPAD g = Read();
  EXPECT_EQ(g.sThumbLX, 5000);
  EXPECT_EQ(g.sThumbLY, 32767);
  EXPECT_EQ(g.sThumbRX, -32768);
  EXPECT_EQ(g.sThumbRY, -32767);
  EXPECT_EQ(g.bLeftTrigger, 255);
  EXPECT_EQ(g.bRightTrigger, 0);
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 128);
  EXPECT_NEAR(Read().bLeftTrigger, 128, 1);
}

TEST(SdlGamepad, PacketNumberChangesWithTheState) {
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  XINPUT_STATE a, b, c;
  ASSERT_EQ(XInputGetState(0, &a), ERROR_SUCCESS);
  ASSERT_EQ(XInputGetState(0, &b), ERROR_SUCCESS);
  EXPECT_EQ(a.dwPacketNumber, b.dwPacketNumber);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_EQ(XInputGetState(0, &c), ERROR_SUCCESS);
  EXPECT_NE(c.dwPacketNumber, b.dwPacketNumber);
}

TEST(SdlGamepad, UnplugAndPlugBackWithoutRestart) {
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  XINPUT_STATE state;
  EXPECT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
  pad.Unplug();
  EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
  pad.Plug();
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(Read().wButtons, XINPUT_GAMEPAD_B);
  // Only the first controller exists.
  EXPECT_EQ(XInputGetState(1, &state), ERROR_DEVICE_NOT_CONNECTED);
}

TEST(SdlGamepad, DisabledReadsNeutral) {
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  XInputEnable(false);
  EXPECT_EQ(Read(), XINPUT_GAMEPAD{});
  XInputEnable(true);
  EXPECT_EQ(Read().wButtons, XINPUT_GAMEPAD_A);
}

TEST(SdlGamepad, UnknownPowerLevelIsNoBatteryAnswer) {
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  XINPUT_BATTERY_INFORMATION battery;
  EXPECT_EQ(XInputGetBatteryInformation(0, BATTERY_DEVTYPE_GAMEPAD, &battery), ERROR_NOT_SUPPORTED);
}

// SDL's virtual pad always reads unknown: the other levels are read from their records, as
// the battery text shows them.
TEST(SdlGamepad, PowerLevelsGiveTheirBatteryText) {
  platform::fake::FakeLoop loop;
  platform::fake::FakeGamepad pad;
  input::clsXInput x;
  const struct {
    SDL_JoystickPowerLevel level;
    const char* text;
  } cases[] = {
      {SDL_JOYSTICK_POWER_WIRED, "WiredFull"}, {SDL_JOYSTICK_POWER_EMPTY, "Dead"},
      {SDL_JOYSTICK_POWER_LOW, "Low"},         {SDL_JOYSTICK_POWER_MEDIUM, "Good"},
      {SDL_JOYSTICK_POWER_FULL, "Full"},       {SDL_JOYSTICK_POWER_MAX, "Full"},
  };
  for (const auto& c : cases) {
    pad.batteryResult = BatteryOfPowerLevel(c.level, &pad.battery);
    EXPECT_EQ(x.BatteryText(0), c.text) << c.level;
  }
  XINPUT_BATTERY_INFORMATION battery;
  EXPECT_EQ(BatteryOfPowerLevel(SDL_JOYSTICK_POWER_UNKNOWN, &battery), ERROR_NOT_SUPPORTED);
}

// SDL drops controller input while it has windows and none of them has the focus, unless
// told otherwise; the world window rarely has the focus.
TEST(SdlGamepad, ReadsWhileAnotherWindowHasTheFocus) {
  testsupport::XServer x;
  ASSERT_TRUE(x.Ok());
  x.Export();
  ASSERT_TRUE(EnsureSdlVideo()) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("unfocused", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  pad.Button(SDL_CONTROLLER_BUTTON_X, true);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 12345);
  XINPUT_GAMEPAD g = Read();
  EXPECT_EQ(g.wButtons, XINPUT_GAMEPAD_X);
  EXPECT_EQ(g.sThumbRX, 12345);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
