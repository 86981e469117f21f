// An X11 session on a real X server: Xorg with the modesetting driver on the test machine's
// display device, started as the user in their logind session on the seat's terminal (no root:
// logind hands it the display and input devices), with Xfce's window manager and panel and the
// world started by the session's script; the world draws and ends when asked to. Needs the test
// machine (a display device).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "sessions/login.h"
#include "sessions/trust_marks.h"
#include "sessions/world_checks.h"
#include "sessions/x11_session.h"
#include "support/process.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace sessions;

constexpr int kSessionMs = 4 * testsupport::kStateMs;

// The session's script, as a display manager's X session runs it: the server on the session's
// terminal (-keeptty: it stays the controlling terminal, so the server takes the display and
// input devices from logind), then the window manager, the panel and the world once the
// manager runs.
std::string XSession(const SessionWorld& world) {
  return "export XAUTHORITY=\"$HOME/.Xauthority\" DISPLAY=:0\n"
         "xauth add :0 . \"$(mcookie)\"\n"
         "/usr/lib/xorg/Xorg :0 vt1 -keeptty -novtswitch -nolisten tcp -noreset -auth "
         "\"$XAUTHORITY\" -logfile " +
         testsupport::MachineShare() +
         "/Xorg.0.log &\n"
         "until xprop -root >/dev/null 2>&1; do sleep 0.5; done\n"
         "xfwm4 --sm-client-disable &\n"
         "xfce4-panel --sm-client-disable &\n"
         "until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; do sleep 0.5; done\n" +
         world.StartCommand() + " &\nwait\n";
}

TEST(XfceSession, OnXorgOnTheDisplayDevice) {
  if (!testsupport::InTestMachine()) {
    testsupport::ExpectPassesInMachine({.systemd = true, .timeoutS = 1200, .screen = "640x480"});
    return;
  }
  const User& user = DesktopUser();
  ASSERT_FALSE(user.name.empty()) << "no desktop user";

  SessionWorld world("xfce");
  // A launcher the user allows, as Thunar and xfdesktop do.
  const std::string entry = user.home + "/Desktop/terminal.desktop";
  fs::create_directories(user.home + "/Desktop");
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Terminal\nExec=xterm\n";
  fs::permissions(entry, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  world.HandOver();
  const std::string script = user.home + "/xsession";
  std::ofstream(script) << XSession(world);
  GiveToUser(script);
  Login login("x11", "XFCE", "exec sh " + script, testsupport::MachineShare() + "/xsession.log");
  ASSERT_TRUE(login.WaitUntilActive(kSessionMs)) << "no active session";
  EXPECT_EQ(MarkDesktopTrusted(TrustMark::Xfce), "");
  const std::string xauthority = user.home + "/.Xauthority";
  ASSERT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return fs::exists("/tmp/.X11-unix/X0"); }))
      << "Xorg did not start (see xsession.log and Xorg.0.log)";
  const std::vector<std::string> client = {"DISPLAY=:0", "XAUTHORITY=" + xauthority};
  const SessionScreen screen{
      "xfce", [&](const std::string& png) {
        return RunAsUser({TARVEL_BIN_DIR "/xshot", png}, client, png + ".log") == 0;
      }};
  CheckTheWorldDraws(screen, world);
  // The machine's keyboard and mouse reached the server through logind.
  setenv("XAUTHORITY", xauthority.c_str(), 1);
  const auto devices = X11InputDevices(":0");
  EXPECT_NE(std::find(devices.begin(), devices.end(), "AT Translated Set 2 keyboard"),
            devices.end())
      << "the X server has no keyboard of the machine's (see Xorg.0.log)";
  // The session's end ends it.
  if (world.Pid() > 0) kill(world.Pid(), SIGTERM);
  EXPECT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return world.Status().has_value(); }));
}

}  // namespace
