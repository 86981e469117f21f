// The record of held simulated input on a private Xvfb: a press is written down in the user's
// state folder before the server gets it and crossed out once the release has reached it, for
// buttons and keys alike, so that a world that dies holding one leaves it named for the next; and
// a world that dies holding one leaves nothing held when nothing else keeps its connection.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (Bool, None) clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/hooks.h"
#include "platform/keyboard_input.h"
#include "platform/pointer.h"
#include "platform/session.h"
#include "platform/start_program.h"
#include "support/process.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

TEST(HeldInput, PressesAreWrittenDownUntilTheServerHasTheirRelease) {
  char tmpl[] = "/tmp/tarvel-held-XXXXXX";
  const std::string state = mkdtemp(tmpl);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  testsupport::XServer x(false, 320, 240);
  ASSERT_TRUE(x.Ok());
  x.Export();
  const std::string record = state + "/tarvel/held-input-_" + x.Display().substr(1);
  auto written = [&] {
    std::ifstream in(record);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  Display* d = XOpenDisplay(x.Display().c_str());
  ASSERT_NE(d, nullptr);
  auto buttonDown = [&] {
    Window r = 0, c = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &r, &c, &rx, &ry, &wx, &wy, &mask);
    return (mask & Button1Mask) != 0;
  };
  const unsigned keyA = XKeysymToKeycode(d, XStringToKeysym("a"));

  platform::mouse_event(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, platform::SimulatedInputMark);
  EXPECT_EQ(written(), "button 1\n");
  platform::keybd_event(0x41, 0, 0, platform::SimulatedInputMark);  // A
  EXPECT_EQ(written(), "button 1\nkey " + std::to_string(keyA) + "\n");
  EXPECT_TRUE(buttonDown());
  platform::mouse_event(platform::MOUSEEVENTF_LEFTUP, 0, 0, 0, platform::SimulatedInputMark);
  EXPECT_EQ(written(), "key " + std::to_string(keyA) + "\n");
  EXPECT_FALSE(buttonDown());
  platform::keybd_event(0x41, 0, platform::KEYEVENTF_KEYUP, platform::SimulatedInputMark);
  EXPECT_EQ(written(), "");
  // A wheel notch is a click of button 4: nothing stays written.
  platform::mouse_event(platform::MOUSEEVENTF_WHEEL, 0, 0, 120, 0);
  EXPECT_EQ(written(), "");
  XCloseDisplay(d);
  fs::remove_all(state);
}

// A world that dies holding a simulated press (SIGSEGV, SIGKILL) leaves nothing held, though a
// program it started still runs and another client is connected (the X server keeps an XTest
// client's presses after its connection closes): its watcher lets go of them.
TEST(HeldInput, ACrashOrAKillLeavesNothingHeldWhileAProgramItStartedRuns) {
  char tmpl[] = "/tmp/tarvel-held-XXXXXX";
  const std::string state = mkdtemp(tmpl);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  testsupport::XServer x(false, 320, 240);
  ASSERT_TRUE(x.Ok());
  x.Export();
  Display* d = XOpenDisplay(x.Display().c_str());
  ASSERT_NE(d, nullptr);
  auto buttonDown = [&] {
    Window r = 0, c = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &r, &c, &rx, &ry, &wx, &wy, &mask);
    return (mask & Button1Mask) != 0;
  };
  for (int signal : {SIGSEGV, SIGKILL}) {
    SCOPED_TRACE(signal);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t world = fork();
    ASSERT_GE(world, 0);
    if (world == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      std::signal(SIGSEGV, SIG_DFL);          // as a program without a sanitizer dies
      platform::ReleaseHeldSimulatedInput();  // as the world's start does
      if (!platform::StartProgram("/bin/sleep", {"60"})) _exit(2);
      platform::mouse_event(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, platform::SimulatedInputMark);
      const pid_t started = platform::StartedPrograms().front().processId;
      if (write(out[1], &started, sizeof started) != sizeof started) _exit(2);
      raise(signal);
      _exit(3);
    }
    close(out[1]);
    pid_t started = 0;
    ASSERT_EQ(read(out[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(world, &status, 0), world);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(testsupport::WaitUntil(testsupport::kStateMs, [&] { return !buttonDown(); }))
        << "the button stayed down";
    EXPECT_EQ(kill(started, 0), 0) << "the started program is not running";
    kill(started, SIGKILL);
  }
  XCloseDisplay(d);
  fs::remove_all(state);
}

}  // namespace
