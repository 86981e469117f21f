// The keyboard on screen in a headless sway session, the whole program in this process with
// SDL's virtual pad: on a German and on a US layout (the user's keyboard a virtual one of the
// test's), a GTK text field (zenity's entry) receives a text with letters the US layout has no
// key for, typed with the pad alone; the keyboard is shown above the field, which keeps the
// focus throughout; closing the keyboard, unplugging the pad and ending the world each leave no
// key down.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "input/modScreenKeyboard.h"
#include "platform/shell_windows.h"
#include "render/device_setup.h"
#include "support/pad_typist.h"
#include "support/process.h"
#include "support/read_all.h"
#include "support/run_loop.h"
#include "support/virtual_pad.h"
#include "support/wayland_recorder.h"
#include "support/wayland_session.h"
#include "support/world_home.h"

namespace {

using testsupport::kStateMs;
using testsupport::RunLoopUntil;

constexpr const char* kText = "Grüße, wörld! 42";
constexpr int kWidth = 1920, kHeight = 1080;
// Set in the process of this test's own that runs the world to its end in the parent's session.
constexpr const char* kInside = "TARVEL_SCREEN_KEYBOARD_INSIDE";

// The title of the window in front, as the program sees it.
std::string Foreground() {
  char title[256] = {};
  platform::GetWindowTextA(platform::GetForegroundWindow(), title, sizeof title);
  return title;
}

// Whether the picture shows the highlighted key's colour in its lower half.
bool ShowsHighlightBelow(const testsupport::ScreenPicture& p) {
  for (int y = p.h / 2; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const unsigned c = p.Pixel(x, y);
      const unsigned r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (r > 230 && g > 150 && g < 180 && b < 60) return true;
    }
  return false;
}

class WaylandScreenKeyboard : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    world = std::make_unique<testsupport::WorldHome>("screen-keyboard-wayland");
    if (std::getenv(kInside) != nullptr) return;  // the parent's session, already set up
    session = std::make_unique<testsupport::WaylandSession>(kWidth, kHeight);
    ASSERT_TRUE(session->Ok());
    session->ExportToThisProcess();
    keyboard = std::make_unique<testsupport::VirtualKeyboard>(*session, GetParam());
    ASSERT_TRUE(keyboard->Ok());
  }
  void TearDown() override {
    app::DiscardMainForm();
    render::ReleaseGraphics();
    world.reset();
  }

  // The world shown with the pad plugged in, the pad handed to the desktop.
  void StartOnTheDesktop() {
    pad = std::make_unique<testsupport::VirtualPad>();
    ASSERT_TRUE(pad->Ok()) << SDL_GetError();
    testsupport::ShowWorldOnTheDesktop();
  }

  // A window of the test's own takes the focus: the keys it finds held on entering.
  int HeldOnEntering() {
    testsupport::WaylandRecorder window(*session, "after");
    EXPECT_TRUE(window.WaitFor(kStateMs, [&] { return window.Focused(); }));
    return window.HeldKeys();
  }

  std::unique_ptr<testsupport::WaylandSession> session;
  std::unique_ptr<testsupport::VirtualKeyboard> keyboard;
  std::unique_ptr<testsupport::WorldHome> world;
  std::unique_ptr<testsupport::VirtualPad> pad;
};

TEST_P(WaylandScreenKeyboard, TypesIntoTheFocusedFieldAndLeavesNothingHeld) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDesktop());
  const std::string typed = world->root + "/typed";
  testsupport::Process entry({"/usr/bin/zenity", "--entry", "--title=field"}, world->Environment(),
                             "", typed);
  ASSERT_TRUE(RunLoopUntil(2 * kStateMs, [] { return Foreground() == "field"; }))
      << "the field did not take the focus";
  // The user's keyboard was the last to type: its layout is the session's.
  keyboard->Strike(KEY_LEFTSHIFT);

  testsupport::PadTypist typist(*pad);
  typist.Tap(SDL_CONTROLLER_BUTTON_GUIDE);
  ASSERT_TRUE(input::ScreenKeyboardOpen()) << "Guide did not open the keyboard";
  // The user's layout: Z beside T on the German one, Y on the US one.
  EXPECT_EQ(input::ScreenKeyboardKeys().rows.at(1).at(5),
            std::string(GetParam()) == "de" ? "z" : "y");
  EXPECT_TRUE(ShowsHighlightBelow(session->Screenshot())) << "no keyboard over the lower part";
  const std::string text = kText;
  typist.TypeText(text.substr(0, text.size() - 2),
                  [] { EXPECT_EQ(Foreground(), "field") << "the field lost the focus"; });
  if (HasFatalFailure()) return;
  typist.TypeCharacter("2");
  typist.Pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  typist.TypeCharacter("4");
  typist.Pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  typist.TypeCharacter("q");
  typist.Tap(SDL_CONTROLLER_BUTTON_B);
  typist.Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(entry.Wait(kStateMs), 0);
  EXPECT_EQ(testsupport::ReadAll(typed), text + "\n");
  typist.Tap(SDL_CONTROLLER_BUTTON_GUIDE);
  EXPECT_FALSE(input::ScreenKeyboardOpen()) << "Guide did not close the keyboard";
  EXPECT_TRUE(core::DesktopMode) << "closing the keyboard left desktop mode";
  EXPECT_EQ(HeldOnEntering(), 0) << "a key is held after closing";

  // Open again and unplugged.
  typist.Tap(SDL_CONTROLLER_BUTTON_GUIDE);
  ASSERT_TRUE(input::ScreenKeyboardOpen());
  typist.TypeCharacter("€");
  pad->Unplug();
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !input::ScreenKeyboardOpen(); }))
      << "the keyboard stayed open without the pad";
  EXPECT_EQ(HeldOnEntering(), 0) << "a key is held after the unplug";
  pad->Plug();
}

// The world ends (its own end, which ends the process) with the keyboard open: a process of this
// test's own runs it in the session, this one looks afterwards.
TEST_P(WaylandScreenKeyboard, TheWorldsEndLeavesNothingHeld) {
  if (std::getenv(kInside) == nullptr) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    testsupport::Process inside(
        {std::filesystem::read_symlink("/proc/self/exe").string(),
         "--gtest_filter=" + std::string(info->test_suite_name()) + "." + info->name()},
        {std::string(kInside) + "=1"});
    ASSERT_TRUE(inside.Wait(4 * kStateMs).has_value()) << "the world did not end";
    EXPECT_EQ(HeldOnEntering(), 0) << "a key is held after the world's end";
    return;
  }
  ASSERT_NO_FATAL_FAILURE(StartOnTheDesktop());
  testsupport::PadTypist typist(*pad);
  typist.Tap(SDL_CONTROLLER_BUTTON_GUIDE);
  ASSERT_TRUE(input::ScreenKeyboardOpen());
  typist.TypeCharacter("ẞ");
  app::MainForm().Unload();
}

INSTANTIATE_TEST_SUITE_P(Layouts, WaylandScreenKeyboard, ::testing::Values("de", "us"));

}  // namespace
