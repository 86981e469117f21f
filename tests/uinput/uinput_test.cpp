// The uinput part: what the platform's simulated input becomes on the program's own input
// device (an absolute pointer that moves by exact steps and stays on the screen, buttons and
// keys that are pressed and released once each, wheel amounts in high-resolution steps with
// whole notches as they add up, keys of the US layout), and which sessions it serves.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <filesystem>
#include <fstream>

#include "platform/fake/fake_session.h"
#include "platform/pointer.h"
#include "platform/uinput/input_events.h"
#include "platform/uinput/uinput_backends.h"
#include "support/temp_folder.h"

namespace {

using platform::POINT;
using platform::uinput::InputEvent;
using platform::uinput::InputEvents;
using Events = std::vector<InputEvent>;

constexpr platform::RECT kScreen{0, 0, 1024, 768};
constexpr InputEvent kReport{EV_SYN, SYN_REPORT, 0};

InputEvent Key(std::uint16_t code, bool down) {
  return InputEvent{EV_KEY, code, down ? 1 : 0};
}

TEST(UinputEvents, ThePointerMovesByExactStepsAndStaysOnTheScreen) {
  struct Case {
    POINT from;
    int dx, dy;
    POINT to;
  };
  for (const Case& c : {Case{{300, 200}, 7, -3, {307, 197}}, Case{{10, 10}, -50, -50, {0, 0}},
                        Case{{1000, 700}, 96, 96, {1023, 767}}}) {
    InputEvents events(kScreen);
    EXPECT_EQ(events.Mouse(platform::MOUSEEVENTF_MOVE, c.dx, c.dy, 0, c.from),
              (Events{{EV_ABS, ABS_X, c.to.x}, {EV_ABS, ABS_Y, c.to.y}, kReport}))
        << c.from.x << "," << c.from.y;
    EXPECT_EQ(events.Position(), c.to);
  }
  // The axes count from the screen's corner, wherever it lies.
  InputEvents left(platform::RECT{-1024, -10, 0, 758});
  EXPECT_EQ(left.MoveTo(POINT{-1, 5}),
            (Events{{EV_ABS, ABS_X, 1023}, {EV_ABS, ABS_Y, 15}, kReport}));
}

TEST(UinputEvents, ButtonsArePressedAndReleasedOnceEach) {
  InputEvents events(kScreen);
  EXPECT_EQ(events.Mouse(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, {}),
            (Events{Key(BTN_LEFT, true), kReport}));
  EXPECT_EQ(events.Mouse(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, {}), Events{}) << "held";
  // A click in one call: two reports, or the press would not count.
  EXPECT_EQ(
      events.Mouse(platform::MOUSEEVENTF_RIGHTDOWN | platform::MOUSEEVENTF_RIGHTUP, 0, 0, 0, {}),
      (Events{Key(BTN_RIGHT, true), kReport, Key(BTN_RIGHT, false), kReport}));
  EXPECT_EQ(events.Mouse(platform::MOUSEEVENTF_MIDDLEUP, 0, 0, 0, {}), Events{}) << "not held";
  // Motion and a press in one report.
  EXPECT_EQ(events.Mouse(platform::MOUSEEVENTF_MOVE | platform::MOUSEEVENTF_MIDDLEDOWN, 1, 1, 0,
                         POINT{5, 5}),
            (Events{{EV_ABS, ABS_X, 6}, {EV_ABS, ABS_Y, 6}, Key(BTN_MIDDLE, true), kReport}));
  EXPECT_EQ(events.ReleaseAll(), (Events{Key(BTN_LEFT, false), Key(BTN_MIDDLE, false), kReport}));
  EXPECT_EQ(events.ReleaseAll(), Events{});
}

TEST(UinputEvents, TheWheelSendsEveryAmountInHighResolutionAndNotchesAsTheyAddUp) {
  InputEvents events(kScreen);
  struct Step {
    std::uint32_t flag;
    std::int32_t data;
    Events out;
  };
  const Step steps[] = {
      // Half a notch away from the user, then the other half: one notch up.
      {platform::MOUSEEVENTF_WHEEL, 60, {{EV_REL, REL_WHEEL_HI_RES, 60}, kReport}},
      {platform::MOUSEEVENTF_WHEEL,
       60,
       {{EV_REL, REL_WHEEL_HI_RES, 60}, {EV_REL, REL_WHEEL, 1}, kReport}},
      {platform::MOUSEEVENTF_WHEEL,
       -240,
       {{EV_REL, REL_WHEEL_HI_RES, -240}, {EV_REL, REL_WHEEL, -2}, kReport}},
      // A fully pressed trigger's first frames: 76, 77, 77.
      {platform::MOUSEEVENTF_WHEEL, 76, {{EV_REL, REL_WHEEL_HI_RES, 76}, kReport}},
      {platform::MOUSEEVENTF_WHEEL,
       77,
       {{EV_REL, REL_WHEEL_HI_RES, 77}, {EV_REL, REL_WHEEL, 1}, kReport}},
      {platform::MOUSEEVENTF_WHEEL, 77, {{EV_REL, REL_WHEEL_HI_RES, 77}, kReport}},
      {platform::MOUSEEVENTF_HWHEEL,
       120,
       {{EV_REL, REL_HWHEEL_HI_RES, 120}, {EV_REL, REL_HWHEEL, 1}, kReport}},
      {platform::MOUSEEVENTF_HWHEEL, 0, {}},
  };
  for (const Step& s : steps) EXPECT_EQ(events.Mouse(s.flag, 0, 0, s.data, {}), s.out) << s.data;
}

TEST(UinputEvents, KeysAreTheKeysOfTheirCodesInTheUsLayout) {
  struct Case {
    std::uint8_t vk;
    std::uint16_t key;
  };
  InputEvents events(kScreen);
  for (const Case& c :
       {Case{0x25, KEY_LEFT}, Case{0x28, KEY_DOWN}, Case{0x1B, KEY_ESC}, Case{0x5D, KEY_COMPOSE},
        Case{0x5B, KEY_LEFTMETA}, Case{0x42, KEY_B}, Case{0x0D, KEY_ENTER}, Case{0x73, KEY_F4}}) {
    EXPECT_EQ(events.Key(c.vk, true), (Events{Key(c.key, true), kReport})) << int(c.vk);
    EXPECT_EQ(events.Key(c.vk, false), (Events{Key(c.key, false), kReport})) << int(c.vk);
  }
  EXPECT_EQ(events.Key(0x07, true), Events{}) << "a code without a key";
  events.Key(0xA4, true);  // Alt held when the program ends
  EXPECT_EQ(events.ReleaseAll(), (Events{Key(KEY_LEFTALT, false), kReport}));
}

TEST(UinputPart, ServesASessionWithoutInputOfItsOwnWhereTheDeviceCanBeWritten) {
  testsupport::TempFolder tmp("uinput");
  const std::string device = tmp.Path() + "/uinput";
  std::ofstream(device) << "";
  platform::fake::FakeSession session;
  platform::Services chosen;
  chosen.session = &session;

  session.simulatedInput = true;
  EXPECT_FALSE(platform::uinput::ServesWith(chosen, device)) << "the session has its own";
  session.simulatedInput = false;
  EXPECT_TRUE(platform::uinput::ServesWith(chosen, device));

  // Without the device: one line says why and what gives the logged-in user access.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::uinput::ServesWith(chosen, tmp.Path() + "/none"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  for (const char* part :
       {"tarvel: the gamepad could drive other programs through ", "there is none",
        "TAG+=\"uaccess\"", "sudo tee /etc/udev/rules.d/60-tarvel-uinput.rules",
        "sudo udevadm trigger --name-match=uinput"})
    EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
}

}  // namespace
