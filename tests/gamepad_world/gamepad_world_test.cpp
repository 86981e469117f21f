// The whole program in this process (SDL's virtual pad exists only inside the process that
// made it) under a private X server with openbox, on the shipped world: the pad plugged in at
// start takes over from the keyboard, its left stick pushed forward walks the
// player and changes the view, its right stick turns the view, and unplugging it brings the
// keyboard hook back; A strikes the icon box in front of the start. The main form and the
// graphics are process-wide, so each case needs a process of its own (as ctest runs them).
// Each step waits for the state it needs (the pad taken, the player moved, the boxes built).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/frmMain.h"
#include "app/player.h"
#include "core/shared_state.h"
#include "input/modKeyHook.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/virtual_pad.h"
#include "support/world_home.h"
#include "support/xserver.h"

namespace {

using testsupport::kStateMs;
using testsupport::RunLoopUntil;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A private X server with openbox, a temporary home with a desktop folder and an application
// directory holding the shipped data folder.
class GamepadInTheWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ok());
    x.Export();
    world = std::make_unique<testsupport::WorldHome>("pad");
    root = world->root;
  }
  void TearDown() override {
    // Everything that holds the X server goes before the server does (no unload: it ends
    // the process).
    app::DiscardMainForm();
    render::ReleaseGraphics();
    world.reset();
  }

  testsupport::XServer x{true, 1024, 768};
  std::unique_ptr<testsupport::WorldHome> world;
  std::string root;
};

TEST_F(GamepadInTheWorld, WalksTurnsAndHandsBackToTheKeyboard) {
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  app::MainForm().Show();

  ASSERT_TRUE(RunLoopUntil(kStateMs, [] { return core::isconnected; })) << "the pad is not taken";
  EXPECT_EQ(input::KeyHookHandle(), 0u) << "the keyboard hook stays with the pad plugged in";
  const std::string shotBefore = root + "/before.png", shotAfter = root + "/after.png";
  const dx9::Vec3 before = core::PlayerPos;
  testsupport::Screenshot(x.Display(), shotBefore);
  auto walked = [&] {
    return std::hypot(core::PlayerPos.x - before.x, core::PlayerPos.z - before.z);
  };
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed fully forward
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return walked() > 1.0; }))
      << "from (" << before.x << ", " << before.z << ") to (" << core::PlayerPos.x << ", "
      << core::PlayerPos.z << ")";
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  const float yawBefore = app::Yaw;
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return app::Yaw != yawBefore; }))
      << "the right stick did not turn the view";
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  testsupport::Screenshot(x.Display(), shotAfter);
  const std::string a = ReadAll(shotBefore), b = ReadAll(shotAfter);
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a, b) << "the view did not change";

  pad.Unplug();
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !core::isconnected; }))
      << "the unplugged pad stays connected";
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return input::KeyHookHandle() != 0; }))
      << "the keyboard hook did not come back";
}

TEST_F(GamepadInTheWorld, AStrikesTheIconBoxInFront) {
  // A full first row of the icon wall north of the start, one box straight ahead, and an
  // application that opens them (a launch that fails would leave the world in play).
  world->DesktopNotes(9, "notes");
  world->RecordTextOpener();
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  app::MainForm().Show();
  ASSERT_TRUE(RunLoopUntil(
      2 * kStateMs, [] { return core::isconnected && app::MainForm().itemclass->Count == 9; }))
      << app::MainForm().itemclass->Count << " boxes";
  EXPECT_TRUE(core::WorldActive && !core::DesktopMode);
  const dx9::Vec3 at = core::PlayerPos;
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  // The strike starts the entry and hands the pad to the desktop: the world pauses.
  EXPECT_TRUE(RunLoopUntil(kStateMs, [] { return !core::WorldActive; }))
      << "player at (" << at.x << ", " << at.y << ", " << at.z << ")";
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_TRUE(core::DesktopMode);
}

}  // namespace
