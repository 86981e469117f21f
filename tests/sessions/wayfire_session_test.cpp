// wayfire on the test machine's display device, as a user's session: logged in through PAM on
// the seat, wayfire started as the session and the world started by its autostart. Besides the
// checks of every session, the pad's shoulders maximise and minimise the window in front
// through the compositor's window list, which wayfire honours. Needs the test machine: a
// display device and uinput. Its display device is qxl: on virtio's, Mesa's kms_swrast (the
// only GL there) crashes on wlroots' first frame, and wayfire composes with GL alone.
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

TEST(WayfireSession, OnTheDisplayDevice) {
  if (!testsupport::InTestMachine()) {
    testsupport::ExpectPassesInMachine(
        {.systemd = true, .timeoutS = 1200, .screen = "800x600", .gpu = "qxl-vga"});
    return;
  }
  const User& user = DesktopUser();
  ASSERT_FALSE(user.name.empty()) << "no desktop user";
  testsupport::UinputPointer input;
  ASSERT_TRUE(input.Ok()) << input.Error();
  testsupport::UinputPad pad;
  ASSERT_TRUE(pad.Ok()) << pad.Error();

  SessionWorld world("wayfire");
  world.HandOver();
  fs::create_directories(user.home + "/.config");
  std::ofstream(user.home + "/.config/wayfire.ini")
      << "[core]\nplugins = autostart place\nxwayland = false\n"
      << "[autostart]\nautostart_wf_shell = false\nworld = " << world.StartCommand() << "\n";
  GiveToUser(user.home + "/.config");
  // GL is llvmpipe in software, which wlroots refuses unless told.
  Login login("wayland", "wayfire", "WLR_RENDERER_ALLOW_SOFTWARE=1 exec wayfire",
              testsupport::MachineShare() + "/wayfire.log");
  ASSERT_TRUE(login.WaitUntilActive(kSessionMs)) << "no active session";
  // The user allows the desktop's launchers, as GNOME's file manager marks them.
  EXPECT_EQ(MarkDesktopTrusted(TrustMark::Gnome), "");
  const std::string socket = user.runtime + "/wayland-1";
  ASSERT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return fs::exists(socket); }))
      << "wayfire did not start (see wayfire.log)";
  const std::vector<std::string> client = {"XDG_RUNTIME_DIR=" + user.runtime,
                                           "WAYLAND_DISPLAY=wayland-1"};
  const SessionScreen screen{"wayfire", [&](const std::string& png) {
                               return RunAsUser({"grim", png}, client, png + ".log") == 0;
                             }};
  DesktopSide desktop{[&] { return OpenWaylandWitness(socket); }};
  desktop.windowStates = true;
  CheckTheWorld(screen, world, input, pad, desktop);
  if (world.Pid() > 0) kill(world.Pid(), SIGTERM);
  EXPECT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return world.Status().has_value(); }));

  // The exit button's world, started as the user in the session's environment.
  SessionWorld exitWorld("wayfire-exit", false);
  testsupport::WriteExitButtonWorld(exitWorld.app);
  exitWorld.HandOver();
  testsupport::Process second({"setpriv", "--reuid=" + std::to_string(user.uid),
                               "--regid=" + std::to_string(user.gid), "--init-groups", "env",
                               "XDG_RUNTIME_DIR=" + user.runtime, "WAYLAND_DISPLAY=wayland-1",
                               exitWorld.StartCommand()});
  CheckTheExitButton(screen, exitWorld, input);
}

}  // namespace
