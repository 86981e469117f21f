// The keyboard on screen, the whole program in this process with SDL's virtual pad under a
// private X server with openbox: on a German and on a US layout, a GTK text field (zenity's
// entry) receives a text with letters the US layout has no key for, typed with the pad alone
// by walking the highlight over the keys as they are shown; the field keeps the focus
// throughout; closing the keyboard, unplugging the pad and ending the world each leave no key
// down and the keyboard mapping as it was.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "input/modScreenKeyboard.h"
#include "render/device_setup.h"
#include "support/pad_typist.h"
#include "support/process.h"
#include "support/read_all.h"
#include "support/run_loop.h"
#include "support/virtual_pad.h"
#include "support/world_home.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

using testsupport::kStateMs;
using testsupport::RunLoopUntil;

constexpr const char* kText = "Grüße, wörld! 42";
// Set in the process of this test's own that runs the world to its end on the parent's server.
constexpr const char* kInside = "TARVEL_SCREEN_KEYBOARD_INSIDE";

Window ActiveWindow(Display* d) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window w = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1)
    w = *reinterpret_cast<const unsigned long*>(data);
  if (data != nullptr) XFree(data);
  return w;
}

// The keyboard mapping and whether any key is down, as another client sees them.
std::vector<KeySym> Mapping(Display* d) {
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &per);
  std::vector<KeySym> out(map, map + (high - low + 1) * per);
  XFree(map);
  return out;
}
bool AnyKeyDown(Display* d) {
  char keys[32] = {};
  XQueryKeymap(d, keys);
  for (char k : keys)
    if (k != 0) return true;
  return false;
}

class ScreenKeyboard : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    world = std::make_unique<testsupport::WorldHome>("screen-keyboard");
    if (std::getenv(kInside) != nullptr) return;  // the parent's server, already set up
    x = std::make_unique<testsupport::XServer>(true, 1920, 1080);
    ASSERT_TRUE(x->Ok());
    x->Export();
    testsupport::Process layout({"/usr/bin/setxkbmap", "-display", x->Display(), GetParam()});
    ASSERT_EQ(layout.Wait(kStateMs), 0) << "setxkbmap " << GetParam();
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

  void Tap(SDL_GameControllerButton button) { testsupport::PadTypist(*pad).Tap(button); }
  void TypeCharacter(const std::string& c) { testsupport::PadTypist(*pad).TypeCharacter(c); }

  std::unique_ptr<testsupport::XServer> x;
  std::unique_ptr<testsupport::WorldHome> world;
  std::unique_ptr<testsupport::VirtualPad> pad;
};

TEST_P(ScreenKeyboard, TypesIntoTheFocusedFieldAndLeavesNothingHeld) {
  testsupport::XClient client(x->Display());
  ASSERT_TRUE(client.Ok());
  Display* d = client.Raw();
  const std::vector<KeySym> mapping = Mapping(d);

  const std::string typed = world->root + "/typed";
  testsupport::Process entry({"/usr/bin/zenity", "--entry", "--title=field"}, world->Environment(),
                             "", typed);
  const Window field = client.WaitForWindow("Zenity", "field", 2 * kStateMs);
  ASSERT_NE(field, 0u);
  ASSERT_TRUE(testsupport::WaitUntil(kStateMs, [&] { return ActiveWindow(d) == field; }));

  ASSERT_NO_FATAL_FAILURE(StartOnTheDesktop());
  ASSERT_TRUE(testsupport::WaitUntil(kStateMs, [&] {
    testsupport::SendRootMessage(d, field, "_NET_ACTIVE_WINDOW", 2);
    return ActiveWindow(d) == field;
  }));

  // Guide opens it; the text goes in key by key; Back with Y closes it.
  Tap(SDL_CONTROLLER_BUTTON_GUIDE);
  ASSERT_TRUE(input::ScreenKeyboardOpen()) << "Guide did not open the keyboard";
  const auto shown = client.FindWindows("TarvelKeyboard");
  ASSERT_EQ(shown.size(), 1u) << "no keyboard window is shown";
  XWindowAttributes attributes{};
  XGetWindowAttributes(d, shown[0], &attributes);
  EXPECT_TRUE(attributes.override_redirect) << "the keyboard window is managed";
  EXPECT_GE(attributes.y + attributes.height / 2, 1080 / 2) << "not over the lower part";
  // A direction held repeats.
  const std::size_t first = input::ScreenKeyboardKeys().column;
  pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] {
    return input::ScreenKeyboardKeys().column >= first + 3;
  })) << "holding right did not repeat";
  pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return input::PadState.Gamepad.wButtons == 0; }));
  // All but its last two characters key by key; then "2", the cursor left, "4", the cursor
  // right, a stray "q" and B deleting it.
  const std::string text = kText;
  const std::string head = text.substr(0, text.size() - 2);
  ASSERT_EQ(text.substr(head.size()), "42");
  testsupport::PadTypist typist(*pad);
  typist.TypeText(head, [&] { EXPECT_EQ(ActiveWindow(d), field) << "the field lost the focus"; });
  if (HasFatalFailure()) return;
  TypeCharacter("2");
  typist.Pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  TypeCharacter("4");
  typist.Pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  TypeCharacter("q");
  Tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(ActiveWindow(d), field) << "the field lost the focus";
  pad->Button(SDL_CONTROLLER_BUTTON_BACK, true);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return core::BackHeld; }));
  pad->Button(SDL_CONTROLLER_BUTTON_Y, true);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !input::ScreenKeyboardOpen(); }))
      << "Back with Y did not close the keyboard";
  pad->Button(SDL_CONTROLLER_BUTTON_Y, false);
  pad->Button(SDL_CONTROLLER_BUTTON_BACK, false);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return input::PadState.Gamepad.wButtons == 0; }));
  EXPECT_TRUE(core::DesktopMode) << "Back with Y left desktop mode";
  EXPECT_FALSE(AnyKeyDown(d)) << "a key is held after closing";
  EXPECT_EQ(Mapping(d), mapping) << "a borrowed key code was not given back after closing";

  // Start is Enter: the entry ends with the text it holds.
  Tap(SDL_CONTROLLER_BUTTON_GUIDE);
  ASSERT_TRUE(input::ScreenKeyboardOpen());
  Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(entry.Wait(kStateMs), 0);
  EXPECT_EQ(testsupport::ReadAll(typed), text + "\n");

  // A character the layout lacks borrows a key code; unplugging the pad gives it back.
  Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  ASSERT_EQ(input::ScreenKeyboardKeys().page, input::KeyboardPage::Symbols);
  TypeCharacter("€");
  pad->Unplug();
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !input::ScreenKeyboardOpen(); }))
      << "the keyboard stayed open without the pad";
  EXPECT_FALSE(AnyKeyDown(d)) << "a key is held after the unplug";
  EXPECT_EQ(Mapping(d), mapping) << "a borrowed key code was not given back after the unplug";

  pad->Plug();
}

// The world ends (its own end, which ends the process) with the keyboard open and a borrowed
// key code: a process of this test's own runs it on the server, this one looks afterwards.
TEST_P(ScreenKeyboard, TheWorldsEndGivesBackWhatItHeld) {
  testsupport::XClient client(std::getenv("DISPLAY"));
  ASSERT_TRUE(client.Ok());
  Display* d = client.Raw();
  if (std::getenv(kInside) == nullptr) {
    const std::vector<KeySym> mapping = Mapping(d);
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string suite =
        ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    testsupport::Process inside({std::filesystem::read_symlink("/proc/self/exe").string(),
                                 "--gtest_filter=" + suite + "." + name},
                                {std::string(kInside) + "=1"});
    ASSERT_TRUE(inside.Wait(4 * kStateMs).has_value()) << "the world did not end";
    EXPECT_FALSE(AnyKeyDown(d)) << "a key is held after the world's end";
    EXPECT_EQ(Mapping(d), mapping) << "a borrowed key code was not given back at the world's end";
    return;
  }
  ASSERT_NO_FATAL_FAILURE(StartOnTheDesktop());
  Tap(SDL_CONTROLLER_BUTTON_GUIDE);
  ASSERT_TRUE(input::ScreenKeyboardOpen());
  TypeCharacter("ẞ");
  app::MainForm().Unload();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScreenKeyboard, ::testing::Values("de", "us"));

}  // namespace
