// The session checks: each step waits for what it needs to see (a picture that changed, a file
// written, a process started or ended), never for a fixed time, since the test machine emulates
// its processor and draws in software.
#include "sessions/world_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/read_all.h"
#include "support/test_machine.h"

namespace sessions {

namespace fs = std::filesystem;
using testsupport::kStateMs;
using testsupport::ScreenPicture;

namespace {

// How long a step may take in the emulated machine: a frame of the world takes up to seconds.
constexpr int kStepMs = 3 * kStateMs;

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Pids of the processes whose executable is named name.
std::vector<pid_t> ProcessesNamed(const std::string& name) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string pid = e.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    const fs::path exe = fs::read_symlink(e.path() / "exe", linkError);
    if (!linkError && exe.filename() == name) found.push_back(std::atoi(pid.c_str()));
  }
  return found;
}

// Gives an input (start, then stop once the screen changed or after 10 s) again and again until
// the screen differs from before by more than share; the last share seen. An input the program
// was not ready for yet (a key pressed before it takes keys again once the pad is unplugged)
// counts the next time.
double ChangeWhile(const SessionScreen& screen, const std::string& step,
                   const std::function<void()>& start, const std::function<void()>& stop,
                   double share = 0.05) {
  const ScreenPicture before = screen.Shot(step + "-before");
  double changed = -1;
  testsupport::WaitUntil(kStepMs, [&] {
    start();
    testsupport::WaitUntil(10000, [&] {
      changed = testsupport::Changed(before, screen.Shot(step));
      return changed > share;
    });
    stop();
    return changed > share;
  });
  return changed;
}

// The screen once two pictures in a row agree.
ScreenPicture Settled(const SessionScreen& screen, const std::string& step) {
  ScreenPicture last = screen.Shot(step), now;
  testsupport::WaitUntil(kStepMs, [&] {
    now = screen.Shot(step);
    const double changed = testsupport::Changed(last, now);
    last = now;
    return changed >= 0 && changed < 0.01;
  });
  return now;
}

// A toolkit's light, nearly neutral grey or white.
bool Light(const ScreenPicture& p, int x, int y) {
  const unsigned c = p.Pixel(x, y);
  const int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
  return std::min({r, g, b}) >= 225 && std::max({r, g, b}) - std::min({r, g, b}) <= 12;
}

// Dark, nearly neutral grey: a toolkit's text.
bool Dark(const ScreenPicture& p, int x, int y) {
  const unsigned c = p.Pixel(x, y);
  const int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
  return std::max({r, g, b}) < 100 && std::max({r, g, b}) - std::min({r, g, b}) <= 20;
}

// The context menu over the world: a block that turned light since before (the rows and
// columns with at least 20 such pixels), with its items' dark text inside, and the world in
// view around it (a window of the menu's over the whole world, or an empty one, is not it).
bool MenuShows(const ScreenPicture& before, const ScreenPicture& now) {
  if (now.w < 10 || before.w != now.w || before.h != now.h) return false;
  std::vector<int> rows(now.h), columns(now.w);
  for (int y = 0; y < now.h; ++y)
    for (int x = 0; x < now.w; ++x)
      if (Light(now, x, y) && !Light(before, x, y)) ++rows[y], ++columns[x];
  auto span = [](const std::vector<int>& counts) {
    int first = -1, last = -1;
    for (int i = 0; i < int(counts.size()); ++i)
      if (counts[i] >= 20) {
        if (first < 0) first = i;
        last = i;
      }
    return std::pair{first, last};
  };
  const auto [top, bottom] = span(rows);
  const auto [left, right] = span(columns);
  if (top < 0 || left < 0) return false;
  if (double(bottom - top + 1) * (right - left + 1) > 0.5 * now.w * now.h) return false;
  int text = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) text += Dark(now, x, y) ? 1 : 0;
  return text >= 150;
}

// A click on the world at the middle of the screen, as a user's: the pointer comes there with a
// motion (after a window over the world closed, the compositor gives the world the pointer
// again only once the pointer moves), then the left button. It makes the world active again.
void ClickTheWorld(testsupport::UinputPointer& input) {
  input.MoveTo(0.45, 0.45);
  Pause(100);
  input.MoveTo(0.5, 0.5);
  Pause(100);
  input.Click(BTN_LEFT);
}

}  // namespace

ScreenPicture SessionScreen::Shot(const std::string& step) const {
  const std::string png = testsupport::MachineShare() + "/" + name + "-" + step + ".png";
  // The user could not write over the last picture where the share's files belong to the
  // host's user running the machine: each picture is a new file.
  std::error_code ec;
  std::filesystem::remove(png, ec);
  if (!write(png)) {
    std::cout << "no screenshot for " << step << ": " << testsupport::ReadAll(png + ".log")
              << std::endl;
    return {};
  }
  return testsupport::ReadPicture(png);
}

void CheckTheWorldDraws(const SessionScreen& screen, const SessionWorld& world) {
  ScreenPicture drawn;
  const bool ok = testsupport::WaitUntil(4 * kStepMs, [&] {
    drawn = Settled(screen, "world");
    return SkyAboveGround(drawn) || world.Status().has_value();
  });
  ASSERT_TRUE(ok && SkyAboveGround(drawn))
      << (drawn.w == 0 ? "no screenshot of the world (the reason is above)"
                       : "the world did not draw sky above ground")
      << "; its standard error:\n"
      << world.Stderr();
  EXPECT_EQ(world.Status(), std::nullopt) << world.Stderr();
}

void CheckLaunching(const SessionScreen& screen, const SessionWorld& world,
                    testsupport::UinputPointer& input) {
  // A double click at the box ahead launches its entry; the world pauses.
  input.MoveTo(0.5, 0.5);
  input.Click(BTN_LEFT);
  EXPECT_TRUE(testsupport::WaitUntil(4 * kStepMs, [&] {
    screen.Shot("double-click");
    input.Click(BTN_LEFT, 2);
    return testsupport::WaitUntil(3000, [&] { return !world.Launched().empty(); });
  })) << "no double click launched a desktop entry";
  screen.Shot("launched");
  std::cout << "launched desktop entry " << world.Launched() << std::endl;
}

void CheckThePadOnTheDesktop(const SessionScreen& screen, testsupport::UinputPad& pad,
                             const DesktopSide& desktop) {
  // The pad drives the desktop after a launch: the window in front gets its pointer, clicks,
  // arrow keys, wheel notches and the close request.
  auto witness = desktop.open();
  ASSERT_TRUE(witness && witness->Shown()) << "the test's window did not show";
  screen.Shot("witness");
  // A press is held until the program has read it and let go once it did what it does.
  auto press = [&](int button, const std::function<bool()>& done) {
    return testsupport::WaitUntil(kStepMs, [&] {
      pad.Key(button, true);
      const bool did = witness->WaitFor(2000, done);
      pad.Key(button, false);
      return did || witness->WaitFor(1000, done);
    });
  };
  const int motions = witness->Motions();
  pad.Abs(ABS_X, 32767);
  double x = -1;
  EXPECT_TRUE(witness->WaitFor(kStepMs, [&] {
    if (witness->Motions() <= motions) return false;
    if (x < 0) x = witness->PointerX();
    return witness->PointerX() > x + 20;
  })) << "the left stick did not move the pointer";
  pad.Abs(ABS_X, 0);
  EXPECT_TRUE(press(BTN_A, [&] { return witness->LeftClicks() > 0; })) << "A did not click";
  EXPECT_TRUE(press(BTN_START, [&] { return witness->RightClicks() > 0; }))
      << "Start did not right-click";
  EXPECT_TRUE(press(BTN_B, [&] { return witness->EscPresses() > 0; })) << "B did not strike Esc";
  pad.Abs(ABS_HAT0Y, -1);
  EXPECT_TRUE(witness->WaitFor(kStepMs, [&] { return witness->ArrowPresses() > 0; }))
      << "the d-pad did not press an arrow key";
  pad.Abs(ABS_HAT0Y, 0);
  pad.Abs(ABS_Z, 100);  // lightly: whole notches now and then
  EXPECT_TRUE(witness->WaitFor(kStepMs, [&] { return witness->WheelNotches() > 0; }))
      << "the trigger did not scroll";
  pad.Abs(ABS_Z, 0);
  EXPECT_TRUE(press(BTN_X, [&] { return witness->CloseRequested(); }))
      << "X did not ask the window to close";
  if (desktop.windowMoves) {
    // The right stick's click brings the window under the pointer to the front and makes it
    // the one the right stick moves; with Back held the stick sizes it instead. Each is held
    // until the window changed: the program reads the pad between frames, which take long here.
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    ASSERT_TRUE(witness->Frame(x0, y0, w0, h0)) << "the test's window has no frame";
    auto drag = [&](int button, bool sizing) {
      pad.Key(button, true);
      pad.Abs(ABS_RX, 20000);
      int x = 0, y = 0, w = 0, h = 0;
      const bool changed = witness->WaitFor(kStepMs, [&] {
        return witness->Frame(x, y, w, h) && (sizing ? w > w0 + 20 : x > x0 + 20);
      });
      pad.Abs(ABS_RX, 0);
      pad.Key(button, false);
      std::cout << (sizing ? "sized" : "moved") << " from " << x0 << "," << y0 << " " << w0 << "x"
                << h0 << " to " << x << "," << y << " " << w << "x" << h << std::endl;
      x0 = x, y0 = y, w0 = w, h0 = h;
      return changed;
    };
    EXPECT_TRUE(drag(BTN_THUMBR, false)) << "the right stick did not move the window";
    EXPECT_TRUE(drag(BTN_SELECT, true)) << "the right stick with Back held did not size the window";
  }
  if (desktop.windowStates) {
    // The right shoulder maximises the window in front, the left one minimises it.
    auto covered = [&](const std::string& step) {
      const ScreenPicture p = screen.Shot(step);
      std::size_t n = 0;
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) n += p.Pixel(x, y) == desktop.witnessColour ? 1 : 0;
      return p.w > 0 ? double(n) / (double(p.w) * p.h) : -1.0;
    };
    const double before = covered("before-maximise");
    EXPECT_TRUE(press(BTN_TR, [&] { return covered("maximised") > before + 0.05; }))
        << "the right shoulder did not maximise the window (it covered " << before << ")";
    EXPECT_TRUE(press(BTN_TL, [&] { return covered("minimised") < 0.01; }))
        << "the left shoulder did not minimise the window";
  }
}

void CheckTheContextMenu(const SessionScreen& screen, testsupport::UinputPointer& input) {
  // A right-button shot opens the real context menu; Esc closes it.
  ClickTheWorld(input);  // back to the world (it holds the keyboard again)
  const ScreenPicture before = Settled(screen, "before-menu");
  input.Click(BTN_RIGHT);
  EXPECT_TRUE(testsupport::WaitUntil(kStepMs, [] {
    return !ProcessesNamed("TarvelContextMenu").empty();
  })) << "the right button started no context menu";
  EXPECT_TRUE(testsupport::WaitUntil(kStepMs, [&] {
    return MenuShows(before, screen.Shot("menu"));
  })) << "the context menu did not show over the world";
  // It ends on Esc, or else on a click outside it.
  auto menuGone = [] { return ProcessesNamed("TarvelContextMenu").empty(); };
  input.Tap(KEY_ESC);
  if (!testsupport::WaitUntil(kStateMs, menuGone)) {
    ADD_FAILURE() << "Esc did not close the context menu";
    input.MoveTo(0.95, 0.95);
    input.Click(BTN_LEFT);
    EXPECT_TRUE(testsupport::WaitUntil(kStateMs, menuGone))
        << "a click outside it did not close the context menu either";
  }
}

void CheckWalking(const SessionScreen& screen, testsupport::UinputPointer& input) {
  // Keys, wheel and mouse walk and look.
  ClickTheWorld(input);
  // Back, the way the pad walked up to the boxes, where nothing stands in the way.
  EXPECT_GT(ChangeWhile(
                screen, "key-s", [&] { input.Key(KEY_S, true); }, [&] { input.Key(KEY_S, false); }),
            0.05)
      << "holding S did not walk";
  EXPECT_GT(ChangeWhile(
                screen, "wheel", [&] { input.Scroll(-1); }, [] {}, 0.02),
            0.02)
      << "the wheel did not walk";
  EXPECT_GT(ChangeWhile(
                screen, "drag",
                [&] {
                  input.MoveTo(0.5, 0.5);
                  Pause(30);
                  input.Key(BTN_LEFT, true);
                  for (int i = 1; i <= 10; ++i) {
                    input.MoveTo(0.5 + 0.02 * i, 0.5);
                    Pause(30);
                  }
                },
                [&] { input.Key(BTN_LEFT, false); }),
            0.05)
      << "a drag with the left button did not turn the view";
}

void CheckThePadWalks(const SessionScreen& screen, testsupport::UinputPointer& input,
                      testsupport::UinputPad& pad) {
  // The pad walks and looks in the world (a click brings it back from the desktop), also once
  // plugged in again.
  ClickTheWorld(input);
  EXPECT_GT(ChangeWhile(
                screen, "pad-walk", [&] { pad.Abs(ABS_Y, -32767); }, [&] { pad.Abs(ABS_Y, 0); }),
            0.05)
      << "the left stick did not walk";
  EXPECT_GT(ChangeWhile(
                screen, "pad-look", [&] { pad.Abs(ABS_RX, 32767); }, [&] { pad.Abs(ABS_RX, 0); }),
            0.05)
      << "the right stick did not turn the view";
  pad.Unplug();
  Settled(screen, "unplugged");
  pad.Plug();
  ASSERT_TRUE(pad.Ok()) << pad.Error();
  EXPECT_GT(
      ChangeWhile(
          screen, "pad-replugged", [&] { pad.Abs(ABS_RX, -32767); }, [&] { pad.Abs(ABS_RX, 0); }),
      0.05)
      << "the right stick did not turn the view once the pad was plugged in again";
}

void CheckTheWorld(const SessionScreen& screen, const SessionWorld& world,
                   testsupport::UinputPointer& input, testsupport::UinputPad& pad,
                   const DesktopSide& desktop) {
  {
    SCOPED_TRACE("the world draws");
    CheckTheWorldDraws(screen, world);
  }
  if (::testing::Test::HasFatalFailure()) return;
  {
    SCOPED_TRACE("launching");
    CheckLaunching(screen, world, input);
  }
  if (desktop.open && !world.Launched().empty()) {
    SCOPED_TRACE("the pad on the desktop");
    CheckThePadOnTheDesktop(screen, pad, desktop);
  }
  {
    SCOPED_TRACE("the context menu");
    CheckTheContextMenu(screen, input);
  }
  {
    SCOPED_TRACE("the pad walks");
    CheckThePadWalks(screen, input, pad);
  }
  {
    SCOPED_TRACE("walking");
    pad.Unplug();  // the walking keys and the wheel walk only while no pad is plugged in
    CheckWalking(screen, input);
    pad.Plug();
  }
  EXPECT_EQ(world.Status(), std::nullopt) << world.Stderr();
}

void CheckTheExitButton(const SessionScreen& screen, const SessionWorld& world,
                        testsupport::UinputPointer& input) {
  ASSERT_TRUE(testsupport::WaitUntil(
      kStepMs, [&] { return world.Pid() > 0 && fs::exists(world.app + "/Game0.sav"); }))
      << "the exit button's world did not start: " << world.Stderr();
  Settled(screen, "exit-world");
  input.MoveTo(0.5, 0.5);
  EXPECT_TRUE(testsupport::WaitUntil(kStepMs, [&] {
    input.Click(BTN_MIDDLE);
    return testsupport::WaitUntil(3000, [&] { return world.Status().has_value(); });
  })) << "the exit button did not end the world";
  EXPECT_EQ(world.Status(), std::optional<int>(0)) << world.Stderr();
  EXPECT_FALSE(fs::exists(world.app + "/Game0.sav"));
}

}  // namespace sessions
