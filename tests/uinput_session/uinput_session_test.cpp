// The uinput part in a session that offers nothing else, inside the test machine (it has
// /dev/uinput and a display device; this machine has neither): cage or weston (its kiosk shell)
// on the display device, a client of the test's own full screen in front. The pad's pointer goes
// where it is put and moves by exactly the steps asked (the session accelerates no absolute
// device), buttons press and release, the wheel turns in notches from high-resolution steps,
// virtual-key codes arrive as their keys, and at exit what is held is let go and the device is
// gone. The world itself draws over the whole output there, with its device while it runs. The
// udev rule the install puts in place gives the user logged in at the seat the device.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/keyboard_input.h"
#include "platform/pointer.h"
#include "platform/session.h"
#include "platform/uinput/uinput_device.h"
#include "support/process.h"
#include "support/screen_picture.h"
#include "support/temp_folder.h"
#include "support/test_machine.h"
#include "support/wayland_recorder.h"
#include "support/world_home.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kStateMs;
using testsupport::RecordedEvent;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A compositor on the machine's display device that shows the newest window full screen: as an
// unprivileged user through seatd, or as root where it knows no seatd (Debian's weston opens
// the devices itself then). Stopped when destroyed.
struct Compositor {
  std::string runtime = "/run/tarvel-compositor";
  std::string socket;
  std::unique_ptr<testsupport::Process> seatd, compositor;

  Compositor(const std::vector<std::string>& argv, bool unprivileged) {
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    if (unprivileged && chown(runtime.c_str(), 65534, 65534) != 0) return;
    seatd = std::make_unique<testsupport::Process>(
        std::vector<std::string>{"/usr/sbin/seatd", "-u", "nobody"}, std::vector<std::string>{},
        testsupport::MachineShare() + "/seatd.log");
    if (!testsupport::WaitUntil(kStateMs, [] { return fs::exists("/run/seatd.sock"); })) return;
    std::vector<std::string> command;
    if (unprivileged)
      command = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    for (const std::string& word :
         {std::string("/usr/bin/env"), "XDG_RUNTIME_DIR=" + runtime, "HOME=" + runtime,
          std::string("LIBSEAT_BACKEND=seatd"), std::string("WLR_RENDERER=pixman"),
          std::string("WLR_LIBINPUT_NO_DEVICES=1")})
      command.push_back(word);
    command.insert(command.end(), argv.begin(), argv.end());
    compositor = std::make_unique<testsupport::Process>(
        command, std::vector<std::string>{}, testsupport::MachineShare() + "/compositor.log");
    testsupport::WaitUntil(60000, [&] {
      for (const auto& entry : fs::directory_iterator(runtime)) {
        const std::string name = entry.path().filename();
        if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
          socket = entry.path();
      }
      return !socket.empty();
    });
  }
};

const std::vector<std::string> kCage = {"/usr/bin/cage", "--", "/bin/sleep", "600"};
const std::vector<std::string> kWeston = {
    "/usr/bin/weston", "--backend=drm-backend.so", "--shell=kiosk-shell.so", "--use-pixman",
    "--tty=2",         "--continue-without-input"};

std::unique_ptr<Compositor> compositor;
std::unique_ptr<testsupport::WaylandRecorder> recorder;

const RecordedEvent* Last(RecordedEvent::Kind kind) {
  const auto& events = recorder->Events();
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->kind == kind) return &*it;
  return nullptr;
}

bool MotionSeenAt(int x, int y) {
  return recorder->WaitFor(kStateMs, [&] {
    const RecordedEvent* m = Last(RecordedEvent::Motion);
    return m != nullptr && m->x == x && m->y == y;
  });
}

// What the client saw last, for a failure's message.
std::string Seen() {
  const RecordedEvent* m = Last(RecordedEvent::Motion);
  return std::string(recorder->HasPointer() ? "a pointer, " : "no pointer, ") +
         std::to_string(recorder->Events().size()) + " events" +
         (m != nullptr ? ", last motion at " + std::to_string(m->x) + "," + std::to_string(m->y)
                       : "");
}

bool OurDeviceListed() {
  return ReadAll("/proc/bus/input/devices").find(platform::uinput::kDeviceName) !=
         std::string::npos;
}

// The whole case, in a process of its own (the platform chooses its services once).
void DrivesAClientAndLetsGoAtExit(const std::vector<std::string>& argv, bool unprivileged) {
  compositor = std::make_unique<Compositor>(argv, unprivileged);
  ASSERT_FALSE(compositor->socket.empty())
      << ReadAll(testsupport::MachineShare() + "/compositor.log");
  recorder = std::make_unique<testsupport::WaylandRecorder>(compositor->socket, "recorder");
  ASSERT_TRUE(recorder->Ok()) << "the client's window did not show";
  // This process becomes the compositor's client before the platform first looks for one.
  setenv("WAYLAND_DISPLAY", compositor->socket.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", compositor->runtime.c_str(), 1);
  unsetenv("DISPLAY");

  // As at the program's start: the device is made.
  platform::ReleaseHeldSimulatedInput();
  EXPECT_TRUE(OurDeviceListed());
  // The compositor takes the new device in after a moment: the pointer is put until it is seen
  // (at one place and the next in turn: the kernel passes on no position it already has).
  int x = 300;
  ASSERT_TRUE(testsupport::WaitUntil(kStateMs,
                                     [&] {
                                       x = x == 300 ? 301 : 300;
                                       platform::SetCursorPos(x, 200);
                                       return recorder->WaitFor(200, [&] {
                                         const RecordedEvent* m = Last(RecordedEvent::Motion);
                                         return m != nullptr && m->x == x && m->y == 200;
                                       });
                                     }))
      << "the pointer never reached the client: " << Seen();

  // Steps arrive exactly as asked, the smallest and the fastest the pad makes: no acceleration.
  platform::mouse_event(platform::MOUSEEVENTF_MOVE, 4, -4, 0, 0);
  EXPECT_TRUE(MotionSeenAt(x + 4, 196)) << Seen();
  platform::mouse_event(platform::MOUSEEVENTF_MOVE, 96, 96, 0, 0);
  EXPECT_TRUE(MotionSeenAt(x + 100, 292)) << Seen();
  platform::POINT at{};
  ASSERT_TRUE(platform::GetCursorPos(&at));
  EXPECT_EQ(at, (platform::POINT{x + 100, 292}));

  struct Button {
    std::uint32_t down, up;
    unsigned code;
  };
  for (const Button& b :
       {Button{platform::MOUSEEVENTF_LEFTDOWN, platform::MOUSEEVENTF_LEFTUP, BTN_LEFT},
        Button{platform::MOUSEEVENTF_RIGHTDOWN, platform::MOUSEEVENTF_RIGHTUP, BTN_RIGHT},
        Button{platform::MOUSEEVENTF_MIDDLEDOWN, platform::MOUSEEVENTF_MIDDLEUP, BTN_MIDDLE}}) {
    for (bool down : {true, false}) {
      platform::mouse_event(down ? b.down : b.up, 0, 0, 0, 0);
      EXPECT_TRUE(recorder->WaitFor(kStateMs,
                                    [&] {
                                      const RecordedEvent* e = Last(RecordedEvent::Button);
                                      return e != nullptr && e->code == b.code && e->down == down;
                                    }))
          << b.code << (down ? " down" : " up");
    }
  }

  // Half a notch away from the user, then the other half: one notch up; then two down.
  auto axes = [] {
    std::size_t n = 0;
    for (const auto& e : recorder->Events()) n += e.kind == RecordedEvent::Axis ? 1 : 0;
    return n;
  };
  const std::size_t before = axes();
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 60, 0);
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 60, 0);
  ASSERT_TRUE(recorder->WaitFor(kStateMs, [&] { return axes() > before; }));
  EXPECT_EQ(Last(RecordedEvent::Axis)->steps, -1);
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, -240, 0);
  ASSERT_TRUE(recorder->WaitFor(kStateMs, [&] { return axes() > before + 1; }));
  EXPECT_EQ(Last(RecordedEvent::Axis)->steps, 2);

  struct KeyCase {
    std::uint8_t vk;
    std::uint32_t keysym;
  };
  for (const KeyCase& k : {KeyCase{0x25, XKB_KEY_Left}, KeyCase{0x28, XKB_KEY_Down},
                           KeyCase{0x1B, XKB_KEY_Escape}, KeyCase{0x41, XKB_KEY_a}}) {
    for (bool down : {true, false}) {
      platform::keybd_event(k.vk, 0, down ? 0 : platform::KEYEVENTF_KEYUP, 0);
      EXPECT_TRUE(recorder->WaitFor(kStateMs,
                                    [&] {
                                      const RecordedEvent* e = Last(RecordedEvent::Key);
                                      return e != nullptr && e->code == k.keysym && e->down == down;
                                    }))
          << int(k.vk) << (down ? " down" : " up");
    }
  }

  // At exit what the pad holds is let go and the device goes.
  platform::mouse_event(platform::MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
  platform::keybd_event(0x28, 0, 0, 0);
  ASSERT_TRUE(recorder->WaitFor(
      kStateMs, [] { return recorder->HeldButtons() == 1 && recorder->HeldKeys() == 1; }));
  platform::Session().BeforeExit();
  EXPECT_TRUE(recorder->WaitFor(
      kStateMs, [] { return recorder->HeldButtons() == 0 && recorder->HeldKeys() == 0; }));
  EXPECT_FALSE(OurDeviceListed());
  recorder.reset();
  compositor.reset();
}

TEST(UinputSession, UnderCageThePadsPointerButtonsWheelAndKeysReachAnotherProgram) {
  if (!testsupport::InTestMachine()) return testsupport::ExpectPassesInMachine({.timeoutS = 300});
  DrivesAClientAndLetsGoAtExit(kCage, true);
}

TEST(UinputSession, UnderWestonThePadsPointerButtonsWheelAndKeysReachAnotherProgram) {
  if (!testsupport::InTestMachine()) return testsupport::ExpectPassesInMachine({.timeoutS = 300});
  DrivesAClientAndLetsGoAtExit(kWeston, false);
}

// The whole program under cage on the display device: it draws over the whole output, its
// device is there while it runs and goes when SIGTERM ends it with status 0.
TEST(UinputSession, TheWorldUnderCageFillsTheOutputWithItsDeviceWhileItRuns) {
  if (!testsupport::InTestMachine()) return testsupport::ExpectPassesInMachine({.timeoutS = 400});
  Compositor session(kCage, true);
  ASSERT_FALSE(session.socket.empty()) << ReadAll(testsupport::MachineShare() + "/compositor.log");
  testsupport::Home home("uinput-world");
  home.CopyProgram();
  home.LinkShippedWorld();
  home.NotFirstStart();
  auto env = home.Environment();
  env.insert(env.end(), {"WAYLAND_DISPLAY=" + session.socket, "XDG_RUNTIME_DIR=" + session.runtime,
                         "DISPLAY=", "TARVEL_REPORT_FIRST_PRESENT=1"});
  const std::string log = testsupport::MachineShare() + "/tarvel.log";
  testsupport::Process program({home.app + "/tarvel", "runas"}, env, log);
  ASSERT_TRUE(testsupport::WaitUntil(240000, [&] {
    return ReadAll(log).find("tarvel: first frame presented") != std::string::npos ||
           !program.Running();
  }));
  ASSERT_TRUE(program.Running()) << ReadAll(log);
  EXPECT_TRUE(OurDeviceListed());
  // The corner farthest from the origin shows the world, not the compositor's black.
  const std::string shot = testsupport::MachineShare() + "/world.png";
  testsupport::Process grim({"/usr/bin/grim", shot}, {"WAYLAND_DISPLAY=" + session.socket,
                                                      "XDG_RUNTIME_DIR=" + session.runtime});
  ASSERT_EQ(grim.Wait(kStateMs), std::optional<int>(0));
  const auto picture = testsupport::ReadPicture(shot);
  ASSERT_GT(picture.w, 0);
  EXPECT_NE(picture.Pixel(picture.w - 8, picture.h - 8), 0u) << shot;
  kill(program.Pid(), SIGTERM);
  EXPECT_EQ(program.Wait(kStateMs), std::optional<int>(0)) << ReadAll(log);
  EXPECT_FALSE(OurDeviceListed());
}

// What a display manager does: a session of an unprivileged user on seat0 through PAM; the
// device is the user's to open once the rule is in place, and not before.
TEST(UinputSession, TheInstalledRuleGivesTheUserLoggedInAtTheSeatTheDevice) {
  testsupport::TempFolder tmp("uinput-rule");
  const std::string check =
      "XDG_SEAT=seat0 XDG_VTNR=1 XDG_SESSION_TYPE=wayland XDG_SESSION_CLASS=user runuser -l "
      "machine-user -c 'test -w /dev/uinput && echo writable || echo refused'";
  const auto run = testsupport::RunInMachine(
      {"sh", "-c",
       "useradd -m machine-user && " + check +
           " && cp " TARVEL_SOURCE_DIR
           "/assets/60-tarvel-uinput.rules /etc/udev/rules.d/ && udevadm control --reload && "
           "udevadm trigger --name-match=uinput && udevadm settle -t 30 && " +
           check},
      tmp.Path() + "/out", {.systemd = true, .timeoutS = 120});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("refused\nwritable\n"), std::string::npos) << run.output;
}

}  // namespace
