// An X11 session on a real X server: Xorg with the modesetting driver on the test machine's
// display device, started as the user in their logind session on the seat's terminal (no root:
// logind hands it the display and input devices), with Xfce's window manager and panel and the
// world started by the session's script; the whole check sequence runs there with a tablet with
// a keyboard and an Xbox 360 pad plugged in through uinput, the pad's desktop mode against a
// window of the test's own under xfwm4. Needs the test machine (a display device and uinput).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "sessions/login.h"
#include "sessions/trust_marks.h"
#include "sessions/world_checks.h"
#include "sessions/x11_session.h"
#include "sessions/x11_witness.h"
#include "support/process.h"
#include "support/test_machine.h"
#include "support/uinput_device.h"
#include "support/world_files.h"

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
  testsupport::UinputPointer input;
  ASSERT_TRUE(input.Ok()) << input.Error();
  testsupport::UinputPad pad;
  ASSERT_TRUE(pad.Ok()) << pad.Error();

  SessionWorld world("xfce");
  world.HandOver();
  const std::string script = user.home + "/xsession";
  std::ofstream(script) << XSession(world);
  GiveToUser(script);
  Login login("x11", "XFCE", "exec sh " + script, testsupport::MachineShare() + "/xsession.log");
  ASSERT_TRUE(login.WaitUntilActive(kSessionMs)) << "no active session";
  // The user allows the desktop's launchers, as Thunar and xfdesktop mark them.
  EXPECT_EQ(MarkDesktopTrusted(TrustMark::Xfce), "");
  const std::string xauthority = user.home + "/.Xauthority";
  ASSERT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return fs::exists("/tmp/.X11-unix/X0"); }))
      << "Xorg did not start (see xsession.log and Xorg.0.log)";
  const std::vector<std::string> client = {"DISPLAY=:0", "XAUTHORITY=" + xauthority};
  const SessionScreen screen{
      "xfce", [&](const std::string& png) {
        return RunAsUser({TARVEL_BIN_DIR "/xshot", png}, client, png + ".log") == 0;
      }};
  // The plugged-in tablet and keyboard reach the server through logind (the pad is SDL's).
  setenv("XAUTHORITY", xauthority.c_str(), 1);
  EXPECT_TRUE(testsupport::WaitUntil(kSessionMs, [&] {
    const auto devices = X11InputDevices(":0");
    return std::find(devices.begin(), devices.end(), "Test tablet and keyboard") != devices.end();
  })) << "the X server has not the plugged-in tablet and keyboard (see Xorg.0.log)";

  DesktopSide desktop{[] { return OpenX11Witness(":0"); }};
  desktop.windowStates = true;
  desktop.windowMoves = true;
  desktop.witnessColour = kWitnessColour;
  CheckTheWorld(screen, world, input, pad, desktop);
  // The session's end ends it.
  if (world.Pid() > 0) kill(world.Pid(), SIGTERM);
  EXPECT_TRUE(testsupport::WaitUntil(kSessionMs, [&] { return world.Status().has_value(); }));

  // The exit button's world, started as the user in the session's environment.
  SessionWorld exitWorld("xfce-exit", false);
  testsupport::WriteExitButtonWorld(exitWorld.app);
  exitWorld.HandOver();
  std::vector<std::string> env = SessionEnvironment();
  env.insert(env.end(), client.begin(), client.end());
  testsupport::Process second(AsUser({exitWorld.StartCommand()}, env));
  CheckTheExitButton(screen, exitWorld, input);
}

}  // namespace
