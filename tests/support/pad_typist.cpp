// Typing with the pad on the keyboard on screen.
#include "support/pad_typist.h"

#include <gtest/gtest.h>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "input/clsXInput.h"
#include "input/modScreenKeyboard.h"
#include "support/process.h"
#include "support/run_loop.h"

namespace testsupport {

void ShowWorldOnTheDesktop() {
  app::MainForm().Show();
  ASSERT_TRUE(RunLoopUntil(2 * kStateMs, [] { return core::isconnected; })) << "no pad";
  core::DesktopMode = true;
  core::WorldActive = false;
}

void PadTypist::Tap(SDL_GameControllerButton button) {
  pad_.Button(button, true);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return input::PadState.Gamepad.wButtons != 0; }));
  pad_.Button(button, false);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return input::PadState.Gamepad.wButtons == 0; }));
}

// The keyboard acts on the trigger's reading itself.
void PadTypist::Pull(SDL_GameControllerAxis trigger) {
  auto value = [trigger] {
    const auto& g = input::PadState.Gamepad;
    return trigger == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? g.bLeftTrigger : g.bRightTrigger;
  };
  pad_.Trigger(trigger, 255);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return value() == 255; }));
  pad_.Trigger(trigger, 0);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return value() == 0; }));
}

bool PadTypist::Find(const std::string& c, std::size_t& row, std::size_t& column) {
  const SDL_GameControllerButton turns[] = {SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                            SDL_CONTROLLER_BUTTON_LEFTSHOULDER};
  for (int turn = 0;; ++turn) {
    const auto& rows = input::ScreenKeyboardKeys().rows;
    for (row = 0; row < rows.size(); ++row)
      for (column = 0; column < rows[row].size(); ++column)
        if (rows[row][column] == c) return true;
    if (turn == 3) return false;
    Tap(turns[turn]);
  }
}

void PadTypist::TypeCharacter(const std::string& c) {
  if (c == " ") return Tap(SDL_CONTROLLER_BUTTON_X);
  std::size_t row = 0, column = 0;
  ASSERT_TRUE(Find(c, row, column)) << "no key shows " << c;
  const auto& v = input::ScreenKeyboardKeys();
  for (int steps = 0; (v.row != row || v.column != column) && steps < 60; ++steps) {
    if (v.row != row)
      Tap(v.row < row ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
    else
      Tap(v.column < column ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  }
  ASSERT_EQ(v.rows[v.row][v.column], c);
  Tap(SDL_CONTROLLER_BUTTON_A);
}

void PadTypist::TypeText(const std::string& text, const std::function<void()>& check) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    SCOPED_TRACE(text.substr(0, i + n));
    TypeCharacter(text.substr(i, n));
    if (::testing::Test::HasFatalFailure()) return;
    if (check) check();
    i += n;
  }
}

}  // namespace testsupport
