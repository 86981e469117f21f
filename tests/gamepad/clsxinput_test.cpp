// The gamepad poller on the virtual-clock loop: each millisecond is one poll. Readings come
// from SDL's virtual pad through the real platform layer, or from the fake gamepad where a
// result the pad cannot give is needed (battery records, other state results).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "input/clsXInput.h"
#include "input/modKeyHook.h"
#include "platform/fake/fake_gamepad.h"
#include "platform/fake/fake_hooks.h"
#include "platform/fake/fake_loop.h"
#include "support/virtual_pad.h"
#include "timers/modTimer.h"

namespace {

using Events = std::vector<std::string>;

// Wires every event of x to a line in *log: the event's name without "On", with arguments.
void Record(input::clsXInput& x, Events* log) {
  auto plain = [log](const char* name) { return [log, name] { log->push_back(name); }; };
  auto stick = [log](const char* name) {
    return [log, name](double px, double py) {
      log->push_back(std::string(name) + "(" + std::to_string(static_cast<int>(px)) + "," +
                     std::to_string(static_cast<int>(py)) + ")");
    };
  };
  auto trigger = [log](const char* name) {
    return [log, name](std::int32_t v) {
      log->push_back(std::string(name) + "(" + std::to_string(v) + ")");
    };
  };
  x.OnButtonADown = plain("ADown");
  x.OnButtonAUp = plain("AUp");
  x.OnButtonBDown = plain("BDown");
  x.OnButtonBUp = plain("BUp");
  x.OnButtonXDown = plain("XDown");
  x.OnButtonXUp = plain("XUp");
  x.OnButtonYDown = plain("YDown");
  x.OnButtonYUp = plain("YUp");
  x.OnButtonUpDown = plain("UpDown");
  x.OnButtonUpUp = plain("UpUp");
  x.OnButtonDownDown = plain("DownDown");
  x.OnButtonDownUp = plain("DownUp");
  x.OnButtonLeftDown = plain("LeftDown");
  x.OnButtonLeftUp = plain("LeftUp");
  x.OnButtonRightDown = plain("RightDown");
  x.OnButtonRightUp = plain("RightUp");
  x.OnButtonNEDown = plain("NEDown");
  x.OnButtonNEUp = plain("NEUp");
  x.OnButtonNWDown = plain("NWDown");
  x.OnButtonNWUp = plain("NWUp");
  x.OnButtonSEDown = plain("SEDown");
  x.OnButtonSEUp = plain("SEUp");
  x.OnButtonSWDown = plain("SWDown");
  x.OnButtonSWUp = plain("SWUp");
  x.OnButtonLSHDown = plain("LSHDown");
  x.OnButtonLSHUp = plain("LSHUp");
  x.OnButtonRSHDown = plain("RSHDown");
  x.OnButtonRSHUp = plain("RSHUp");
  x.OnButtonLSDown = plain("LSDown");
  x.OnButtonLSUp = plain("LSUp");
  x.OnButtonRSDown = plain("RSDown");
  x.OnButtonRSUp = plain("RSUp");
  x.OnButtonBackDown = plain("BackDown");
  x.OnButtonBackUp = plain("BackUp");
  x.OnButtonStartDown = plain("StartDown");
  x.OnButtonStartUp = plain("StartUp");
  x.OnDeviceConnected = plain("Connected");
  x.OnDeviceDisconnected = plain("Disconnected");
  x.OnLThumbChange = stick("LThumbChange");
  x.OnLThumbAlive = stick("LThumbAlive");
  x.OnLThumbDead = stick("LThumbDead");
  x.OnRThumbChange = stick("RThumbChange");
  x.OnRThumbDead = stick("RThumbDead");
  x.OnRThumbAlive = stick("RThumbAlive");
  x.OnLTriggerChange = trigger("LTriggerChange");
  x.OnRTriggerChange = trigger("RTriggerChange");
}

class Poller : public ::testing::Test {
 protected:
  void SetUp() override {
    input::PadState = {};
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    Record(x, &events);
    input::InstallKeyHook();
    Poll();  // the first poll reports the pad plugged in at start
    ASSERT_EQ(events, Events{"Connected"});
    events.clear();
  }
  void TearDown() override { input::RemoveKeyHook(); }

  // One poll; returns the events it raised.
  Events Poll() {
    events.clear();
    loop.Advance(10);  // one poll
    return events;
  }

  platform::fake::FakeLoop loop;
  platform::fake::FakeHooks hooks;
  testsupport::VirtualPad pad;
  input::clsXInput x;
  Events events;
};

TEST_F(Poller, ButtonsOfOneReadingRaiseInTheirOrder) {
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  pad.Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  EXPECT_EQ(Poll(), (Events{"ADown", "BDown", "LSHDown", "StartDown"}));
  EXPECT_EQ(Poll(), Events{});  // held: nothing new
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_EQ(Poll(), (Events{"AUp", "StartUp"}));
}

TEST_F(Poller, AFailingHandlerDoesNotStopTheRest) {
  x.OnButtonADown = [] { throw std::runtime_error("handler failed"); };
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(Poll(), Events{"BDown"});
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(Poll(), Events{"AUp"});
}

struct DpadStep {
  std::vector<std::pair<SDL_GameControllerButton, bool>> changes;
  Events expected;
};

TEST_F(Poller, DiagonalsFollowTheirDirection) {
  constexpr auto up = SDL_CONTROLLER_BUTTON_DPAD_UP, down = SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                 left = SDL_CONTROLLER_BUTTON_DPAD_LEFT, right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  const std::vector<DpadStep> steps = {
      {{{right, true}}, {"RightDown"}},
      {{{up, true}}, {"UpDown", "NEDown"}},
      {{{up, false}}, {"UpUp", "NEUp"}},
      {{{right, false}}, {"RightUp"}},
      {{{down, true}}, {"DownDown"}},
      {{{left, true}}, {"LeftDown", "SWDown"}},
      {{{down, false}, {left, false}}, {"DownUp", "LeftUp"}},
      // Both in one reading: the diagonal once from each direction.
      {{{up, true}, {right, true}}, {"UpDown", "NEDown", "RightDown", "NEDown"}},
      {{{up, false}, {right, false}}, {"UpUp", "RightUp"}},
      // Up takes Left before Right; Left takes Up before Down.
      {{{up, true}, {left, true}, {right, true}},
       {"UpDown", "NWDown", "LeftDown", "NWDown", "RightDown", "NEDown"}},
      {{{up, false}, {left, false}, {right, false}}, {"UpUp", "LeftUp", "RightUp"}},
      {{{down, true}, {right, true}}, {"DownDown", "SEDown", "RightDown", "SEDown"}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    for (auto [button, down_] : steps[i].changes) pad.Button(button, down_);
    EXPECT_EQ(Poll(), steps[i].expected) << "step " << i;
  }
}

TEST_F(Poller, SticksChangeLeaveAndEnterTheDeadZone) {
  const struct {
    std::int16_t x, y;
    Events expected;
  } steps[] = {
      // From creation a centred stick is at rest.
      {4000, 0, {"LThumbChange(4000,0)"}},  // 4000 / 32767 is about 0.12
      {5000, 0, {"LThumbChange(5000,0)", "LThumbAlive(5000,0)"}},
      {30000, 3000, {"LThumbChange(30000,3000)"}},
      {30000, 3001, {"LThumbChange(30000,3001)"}},
      {30000, 3001, {}},
      {4900, -4900, {"LThumbChange(4900,-4900)", "LThumbDead(4900,-4900)"}},  // square zone
      {0, 4916, {"LThumbChange(0,4916)", "LThumbAlive(0,4916)"}},             // just over 15 %
      {0, 0, {"LThumbChange(0,0)", "LThumbDead(0,0)"}},
  };
  for (const auto& s : steps) {
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, s.x);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<std::int16_t>(-s.y));  // SDL's y is down
    EXPECT_EQ(Poll(), s.expected) << s.x << "," << s.y;
  }
  // The right stick has its own flag: its first push comes alive.
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -20000);
  EXPECT_EQ(Poll(), (Events{"RThumbChange(-20000,0)", "RThumbAlive(-20000,0)"}));
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  EXPECT_EQ(Poll(), (Events{"RThumbChange(0,0)", "RThumbDead(0,0)"}));
}

TEST_F(Poller, SticksThenTriggersThenButtonsWithPadStateUpdatedBeforeButtons) {
  std::uint8_t triggerSeenByA = 0;
  x.OnButtonADown = [&] {
    triggerSeenByA = input::PadState.Gamepad.bRightTrigger;
    events.push_back("ADown");
  };
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 255);
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 255);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 9000);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 9000);
  EXPECT_EQ(Poll(),
            (Events{"LThumbChange(9000,0)", "LThumbAlive(9000,0)", "RThumbChange(9000,0)",
                    "RThumbAlive(9000,0)", "LTriggerChange(255)", "RTriggerChange(255)", "ADown"}));
  EXPECT_EQ(triggerSeenByA, 255);
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  EXPECT_EQ(Poll(), Events{"LTriggerChange(0)"});
}

TEST_F(Poller, UnplugAndPlugBack) {
  EXPECT_FALSE(hooks.KeysObserved());  // the connection removed the key hook
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  Poll();
  input::InstallKeyHook();  // as the main form does on a disconnection
  pad.Unplug();
  EXPECT_EQ(Poll(), Events{"Disconnected"});
  EXPECT_EQ(Poll(), Events{});
  EXPECT_TRUE(hooks.KeysObserved());
  // The pad comes back at rest: the first reading is compared with the one before.
  pad.Plug();
  EXPECT_EQ(Poll(), (Events{"Connected", "LThumbChange(0,0)", "LThumbDead(0,0)", "AUp"}));
  EXPECT_FALSE(hooks.KeysObserved());
}

TEST(PollerLifetime, DestructionStopsThePoll) {
  platform::fake::FakeLoop loop;
  platform::fake::FakeGamepad pad;
  {
    input::clsXInput x;
    EXPECT_EQ(timers::RunningCount(), 1u);
    loop.Advance(50);  // five polls, 10 ms apart
    EXPECT_EQ(pad.stateCalls, 5);
  }
  EXPECT_EQ(timers::RunningCount(), 0u);
  loop.Advance(50);
  EXPECT_EQ(pad.stateCalls, 5);
}

TEST(PollerResults, ConnectedButNotReadAndOtherResults) {
  input::PadState = {};
  platform::fake::FakeLoop loop;
  platform::fake::FakeHooks hooks;
  platform::fake::FakeGamepad pad;
  input::clsXInput x;
  Events events;
  Record(x, &events);
  input::InstallKeyHook();
  pad.state.Gamepad.wButtons = platform::XINPUT_GAMEPAD_A;
  const struct {
    std::uint32_t result;
    Events expected;
  } steps[] = {
      {4306, {"Connected"}},  // the reading is not evaluated
      {4306, {}},
      {1167, {"Disconnected"}},
      {5, {}},  // any other result changes nothing
      {0, {"Connected", "ADown"}},
      {5, {}},
      {1167, {"Disconnected"}},
  };
  for (const auto& s : steps) {
    pad.stateResult = s.result;
    events.clear();
    loop.Advance(10);  // one poll
    EXPECT_EQ(events, s.expected) << "result " << s.result;
  }
  EXPECT_FALSE(hooks.KeysObserved());
}

TEST(PollerBattery, TextIsTypeThenLevel) {
  platform::fake::FakeLoop loop;
  platform::fake::FakeGamepad pad;
  input::clsXInput x;
  const struct {
    std::uint8_t type, level;
    const char* text;
  } cases[] = {
      {2, 1, "AlkalineLow"},    {1, 3, "WiredFull"},        {2, 2, "AlkalineGood"},
      {0, 0, "EstimatingDead"}, {3, 2, "RechargeableGood"}, {255, 1, "ChargingLow"},
      {9, 3, "Full"},           {2, 7, "Alkaline"},         {4, 4, ""},
  };
  pad.batteryResult = platform::ERROR_SUCCESS;
  for (const auto& c : cases) {
    pad.battery = {c.type, c.level};
    EXPECT_EQ(x.BatteryText(0), c.text) << int(c.type) << "+" << int(c.level);
  }
  for (std::uint32_t failure :
       {platform::ERROR_DEVICE_NOT_CONNECTED, platform::ERROR_NOT_SUPPORTED}) {
    pad.batteryResult = failure;
    EXPECT_EQ(x.BatteryText(0), "");
  }
}

TEST(PollerEnable, EnablePadSwitchesInputOn) {
  platform::fake::FakeLoop loop;
  platform::fake::FakeGamepad pad;
  input::clsXInput x;
  pad.enabled = false;
  x.EnablePad();
  EXPECT_TRUE(pad.enabled);
}

}  // namespace
