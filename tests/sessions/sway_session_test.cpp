// sway on the test machine's display device, as a user's session: logged in through PAM on the
// seat (logind gives them the display and input devices), sway started as the session and the
// world started by sway's configuration; plugged-in uinput devices (a tablet with a keyboard,
// an Xbox 360 pad) drive it. Needs the test machine: a display device and uinput.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "sessions/login.h"
#include "sessions/trust_marks.h"
#include "sessions/wayland_witness.h"
#include "sessions/world_checks.h"
#include "support/process.h"
#include "support/test_machine.h"
#include "support/world_files.h"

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
  testsupport::UinputPointer input;
  ASSERT_TRUE(input.Ok()) << input.Error();
  testsupport::UinputPad pad;
  ASSERT_TRUE(pad.Ok()) << pad.Error();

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
  // The user allows the desktop's launchers, as GNOME's file manager marks them.
  EXPECT_EQ(MarkDesktopTrusted(TrustMark::Gnome), "");
  const std::string socket = user.runtime + "/wayland-1";
  ASSERT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return fs::exists(socket); }))
      << "sway did not start (see sway.log)";
  const std::vector<std::string> client = {"XDG_RUNTIME_DIR=" + user.runtime,
                                           "WAYLAND_DISPLAY=wayland-1"};
  const SessionScreen screen{"sway", [&](const std::string& png) {
                               return RunAsUser({"grim", png}, client, png + ".log") == 0;
                             }};
  CheckTheWorld(screen, world, input, pad, {[&] { return OpenWaylandWitness(socket); }});
  if (world.Pid() > 0) kill(world.Pid(), SIGTERM);
  EXPECT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return world.Status().has_value(); }));

  SessionWorld exitWorld("sway-exit", false);
  testsupport::WriteExitButtonWorld(exitWorld.app);
  exitWorld.HandOver();
  std::string swaysock;
  for (const auto& e : fs::directory_iterator(user.runtime))
    if (e.path().filename().string().rfind("sway-ipc.", 0) == 0) swaysock = e.path();
  auto withSway = client;
  withSway.push_back("SWAYSOCK=" + swaysock);
  ASSERT_EQ(RunAsUser({"swaymsg", "exec", exitWorld.StartCommand()}, withSway), 0);
  CheckTheExitButton(screen, exitWorld, input);
}

}  // namespace
