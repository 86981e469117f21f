// The whole program in this process (SDL's virtual pad exists only inside the process that
// made it) under a private X server with openbox, on the shipped world: the pad plugged in at
// start takes over from the keyboard, its left stick pushed forward for a second walks the
// player and changes the view, its right stick turns the view, and unplugging it brings the
// keyboard hook back; A strikes the icon box in front of the start. The main form and the
// graphics are process-wide, so each case needs a process of its own (as ctest runs them).
// The timeline leaves a second or more between a change and its check: under load a frame can
// take long enough for several steps to fall due together.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/frmMain.h"
#include "app/player.h"
#include "core/shared_state.h"
#include "input/modKeyHook.h"
#include "platform/loop.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "support/timeline.h"
#include "support/virtual_pad.h"
#include "support/world_home.h"
#include "support/xserver.h"
#include "timers/Timer.h"

namespace {

namespace fs = std::filesystem;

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
    home = world->home;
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
  std::string root, home;
};

TEST_F(GamepadInTheWorld, WalksTurnsAndHandsBackToTheKeyboard) {
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  app::MainForm().Show();

  dx9::Vec3 before{}, walked{};
  float yawBefore = 0, yawTurned = 0;
  bool connected = false, keysWhileConnected = true, keysAfterUnplug = false,
       connectedAfterUnplug = true;
  const std::string shotBefore = root + "/before.png", shotAfter = root + "/after.png";
  testsupport::RunTimeline({
      {1500,
       [&] {
         connected = app::isconnected;
         keysWhileConnected = input::KeyHookHandle() != 0;
         before = render::PlayerPos;
         testsupport::Screenshot(x.Display(), shotBefore);
         pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed fully forward
       }},
      {2500,
       [&] {
         pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
         walked = render::PlayerPos;
         yawBefore = app::Yaw;
         pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
       }},
      {3500,
       [&] {
         pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
         yawTurned = app::Yaw;
         testsupport::Screenshot(x.Display(), shotAfter);
         pad.Unplug();
       }},
      {4500,
       [&] {
         keysAfterUnplug = input::KeyHookHandle() != 0;
         connectedAfterUnplug = app::isconnected;
       }},
  });

  EXPECT_TRUE(connected);
  EXPECT_FALSE(keysWhileConnected);
  const double distance = std::hypot(walked.x - before.x, walked.z - before.z);
  EXPECT_GT(distance, 1.0) << "from (" << before.x << ", " << before.z << ") to (" << walked.x
                           << ", " << walked.z << ")";
  EXPECT_NE(yawTurned, yawBefore);
  const std::string a = ReadAll(shotBefore), b = ReadAll(shotAfter);
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a, b) << "the view did not change";
  EXPECT_FALSE(connectedAfterUnplug);
  EXPECT_TRUE(keysAfterUnplug);
}

TEST_F(GamepadInTheWorld, AStrikesTheIconBoxInFront) {
  // A full first row of the icon wall north of the start, one box straight ahead, and an
  // application that opens them (a launch that fails would leave the world in play).
  for (int i = 0; i < 9; ++i)
    std::ofstream(home + "/Desktop/notes" + std::to_string(i) + ".txt") << "notes\n";
  fs::create_directories(home + "/data/applications");
  fs::create_directories(home + "/config");
  std::ofstream(home + "/data/applications/test-opener.desktop")
      << "[Desktop Entry]\nType=Application\nName=Opener\nExec=/bin/true "
         "%f\nMimeType=text/plain;\n";
  std::ofstream(home + "/config/mimeapps.list")
      << "[Default Applications]\ntext/plain=test-opener.desktop\n";
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  testsupport::VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  app::MainForm().Show();
  bool worldBefore = false, worldAfter = true;
  int items = 0;
  dx9::Vec3 at{};
  testsupport::RunTimeline({
      {3000,
       [&] {
         worldBefore = app::WorldActive && !app::DesktopMode;
         items = app::MainForm().itemclass->Count;
         at = render::PlayerPos;
         pad.Button(SDL_CONTROLLER_BUTTON_A, true);
       }},
      {4000, [&] { pad.Button(SDL_CONTROLLER_BUTTON_A, false); }},
      {4500, [&] { worldAfter = app::WorldActive; }},
  });
  EXPECT_TRUE(worldBefore);
  // The strike starts the entry and hands the pad to the desktop: the world pauses.
  EXPECT_FALSE(worldAfter) << items << " boxes, player at (" << at.x << ", " << at.y << ", " << at.z
                           << ")";
  EXPECT_TRUE(app::DesktopMode);
}

}  // namespace
