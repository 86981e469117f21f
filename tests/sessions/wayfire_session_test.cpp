// wayfire on the test machine's display device, as a user's session: logged in through PAM on
// the seat, wayfire started as the session and the world started by its autostart; the world
// draws and ends when asked to. Needs the test machine (a display device). Its display device
// is qxl: on virtio's, Mesa's kms_swrast (the only GL there) crashes on wlroots' first frame,
// and wayfire composes with GL alone.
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

TEST(WayfireSession, OnTheDisplayDevice) {
  if (!testsupport::InTestMachine()) {
    testsupport::ExpectPassesInMachine(
        {.systemd = true, .timeoutS = 1200, .screen = "800x600", .gpu = "qxl-vga"});
    return;
  }
  const User& user = DesktopUser();
  ASSERT_FALSE(user.name.empty()) << "no desktop user";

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
  const std::string socket = user.runtime + "/wayland-1";
  ASSERT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return fs::exists(socket); }))
      << "wayfire did not start (see wayfire.log)";
  const std::vector<std::string> client = {"XDG_RUNTIME_DIR=" + user.runtime,
                                           "WAYLAND_DISPLAY=wayland-1"};
  const SessionScreen screen{"wayfire", [&](const std::string& png) {
                               return RunAsUser({"grim", png}, client, png + ".log") == 0;
                             }};
  CheckTheWorldDraws(screen, world);
  // The session's end ends it.
  if (world.Pid() > 0) kill(world.Pid(), SIGTERM);
  EXPECT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return world.Status().has_value(); }));
}

}  // namespace
