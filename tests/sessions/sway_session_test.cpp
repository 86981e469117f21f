// sway on the test machine's display device, as a user's session: logged in through PAM on the
// seat (logind gives them the display and input devices), sway started as the session and the
// world started by sway's configuration; the world draws and ends when asked to. Needs the test
// machine (a display device).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "sessions/login.h"
#include "sessions/world_checks.h"
#include "support/process.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace sessions;

constexpr int kSessionMs = 4 * testsupport::kStateMs;

TEST(SwaySession, OnTheDisplayDevice) {
  if (!testsupport::InTestMachine()) {
    testsupport::ExpectPassesInMachine({.systemd = true, .timeoutS = 1200, .screen = "640x480"});
    return;
  }
  const User& user = DesktopUser();
  ASSERT_FALSE(user.name.empty()) << "no desktop user";

  SessionWorld world("sway");
  world.HandOver();
  fs::create_directories(user.home + "/.config/sway");
  std::ofstream(user.home + "/.config/sway/config")
      << "output * bg #204080 solid_color\nexec " << world.StartCommand() << "\n";
  GiveToUser(user.home + "/.config");
  // The display device has no 3D engine, and software GL under the emulated processor is
  // slow: sway composes in software.
  Login login("wayland", "sway", "WLR_RENDERER=pixman exec sway",
              testsupport::MachineShare() + "/sway.log");
  ASSERT_TRUE(login.WaitUntilActive(kSessionMs)) << "no active session";
  const std::string socket = user.runtime + "/wayland-1";
  ASSERT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return fs::exists(socket); }))
      << "sway did not start (see sway.log)";
  const std::vector<std::string> client = {"XDG_RUNTIME_DIR=" + user.runtime,
                                           "WAYLAND_DISPLAY=wayland-1"};
  const SessionScreen screen{"sway", [&](const std::string& png) {
                               return RunAsUser({"grim", png}, client, png + ".log") == 0;
                             }};
  CheckTheWorldDraws(screen, world);
  // The session's end ends it.
  if (world.Pid() > 0) kill(world.Pid(), SIGTERM);
  EXPECT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return world.Status().has_value(); }));
}

}  // namespace
