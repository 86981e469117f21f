// Esc pressed anywhere on the desktop ends a running "TarvelContextMenu" and does nothing when
// none runs, through the key hook and through the main form's own handler, which also gives
// the world back when it closed the menu. The check runs in a PID
// namespace of its own with its own /proc, so that the real sibling programs other tests run
// meanwhile are never in its process list; the programs it ends are stand-ins that only a signal
// from inside the namespace ends.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/fake_desktop.h"
#include "app/modMain.h"
#include "core/shared_state.h"
#include "desktop/modProcesses.h"
#include "input/modKeyHook.h"
#include "platform/loop.h"
#include "platform/start_program.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/xserver.h"

namespace {

constexpr const char* kInside = "TARVEL_ESC_TEST_INSIDE";
constexpr const char* kStandIn = "TARVEL_ESC_TEST_STAND_IN";
using testsupport::kStateMs;

std::string SelfPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

// A sibling program's stand-in: this program run under the sibling's name. Other test programs
// running meanwhile end "their" context menu by name and see every process on the machine,
// these too; their SIGTERM comes from outside the namespace (a sender pid of 0 here) and is
// ignored, so that only the code under test ends a stand-in, with status 0. SIGTERM is blocked
// from its start on (its starter blocks it around the start; the mask goes through the exec):
// one that came while the program was still loading ended it before it was ready. It creates
// the file ready once it listens and ends by itself with status 1 after the whole check's
// limit.
int StandIn(const char* ready) {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  std::ofstream{ready};
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < end) {
    siginfo_t info{};
    const timespec slice{1, 0};
    if (sigtimedwait(&term, &info, &slice) == SIGTERM && info.si_pid != 0) {
      std::ofstream{std::string(ready) + ".ended"};
      return 0;
    }
  }
  return 1;
}

// The part that runs inside the namespace the test below makes: this program started again
// with kInside set runs it before any test, and exits with 0 when every check held (the
// checks print what failed).
int EscInside() {
  int failures = 0;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "EscInside: %s\n", what);
      ++failures;
    }
    return ok;
  };
  testsupport::XServer server(false, 320, 200);
  if (!check(server.Ok(), "Xvfb did not start")) return 1;
  server.Export();

  // A folder of its own: in the namespace every run is process 1, so a name made from the
  // process id would be shared by runs of other test suites at the same time.
  char folder[] = "/tmp/tarvel-esc-XXXXXX";
  if (!check(mkdtemp(folder) != nullptr, "no temporary folder")) return 1;
  const std::filesystem::path dir = folder;
  auto standInFile = [&](const char* name) {
    const std::string path = (dir / name).string();
    std::error_code linked;
    std::filesystem::create_hard_link(SelfPath(), path, linked);
    if (linked) std::filesystem::copy_file(SelfPath(), path);
    return path;
  };
  const std::string menu = standInFile("TarvelContextMenu");
  const std::string other = standInFile("TarvelWallpaper");
  // Started as the world starts its programs (only those are its to end); the stand-in's ready
  // file, beside which it leaves an ".ended" file when it is ended.
  auto startStandIn = [&](const std::string& path) {
    const std::string ready = path + ".ready";
    for (const std::string& f : {ready, ready + ".ended"}) std::filesystem::remove(f);
    sigset_t term, before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, &before);
    setenv(kStandIn, ready.c_str(), 1);
    platform::StartProgram(path, {});
    unsetenv(kStandIn);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    check(testsupport::WaitUntil(kStateMs, [&] { return std::filesystem::exists(ready); }),
          "a stand-in did not start");
    return ready;
  };
  // Ended by the code under test, not by the stand-in's own limit.
  auto endedWithin = [](const std::string& ready, int ms) {
    return testsupport::WaitUntil(ms, [&] { return std::filesystem::exists(ready + ".ended"); });
  };
  auto running = [](const std::string& ready) {
    return !std::filesystem::exists(ready + ".ended");
  };

  bool escaped = false;
  input::clsKeyHook kh;
  kh.OnKeyEscDown = [&] {
    desktop::KillProcessByName("TarvelContextMenu.exe");
    escaped = true;
  };
  input::KeyHookReceiver = &kh;
  input::InstallKeyHook();
  if (!check(input::KeyHookHandle() != 0u, "no key hook")) return 1;
  Display* dpy = XOpenDisplay(server.Display().c_str());
  if (!check(dpy != nullptr, "no display")) return 1;
  auto pressEscape = [&] {
    escaped = false;
    KeyCode esc = XKeysymToKeycode(dpy, XK_Escape);
    XTestFakeKeyEvent(dpy, esc, True, CurrentTime);
    XTestFakeKeyEvent(dpy, esc, False, CurrentTime);
    XSync(dpy, False);
    return testsupport::RunLoopUntil(kStateMs, [&] { return escaped; });
  };

  // None runs: nothing else is touched.
  auto wallpaper = startStandIn(other);
  check(
      testsupport::WaitUntil(
          kStateMs, [&] { return desktop::clsProcessWTS().FindProcessId("TarvelWallpaper") != 0; }),
      "the other program did not start");
  check(pressEscape(), "Esc was not seen");
  check(running(wallpaper), "Esc ended another program");

  auto contextMenu = startStandIn(menu);
  check(testsupport::WaitUntil(
            kStateMs,
            [&] { return desktop::clsProcessWTS().FindProcessId("TarvelContextMenu") != 0; }),
        "the context menu did not start");
  check(pressEscape(), "Esc was not seen");
  check(endedWithin(contextMenu, kStateMs), "Esc did not end the context menu");
  check(running(wallpaper), "Esc ended another program");

  input::RemoveKeyHook();
  input::KeyHookReceiver = nullptr;
  XCloseDisplay(dpy);

  // The main form's own handler of the hook's Esc, on a fake desktop (the processes stay the
  // namespace's real ones): it ends the running context menu and nothing else, and gives the
  // world back, paused for the menu; with no menu running the world stays paused.
  {
    auto menuAgain = startStandIn(menu);
    check(testsupport::WaitUntil(
              kStateMs,
              [&] { return desktop::clsProcessWTS().FindProcessId("TarvelContextMenu") != 0; }),
          "the context menu did not start again");
    apptest::FakeDesktop desk;
    desk.process.commandLine = "runas";
    app::Main();
    if (check(app::MainForm().Loaded() && app::MainForm().khclass, "the main form did not load")) {
      core::WorldActive = false;  // as the shot that asked for the menu left it
      core::DesktopMode = true;
      app::MainForm().khclass->KeyEscDown();
      check(endedWithin(menuAgain, kStateMs), "the form's Esc did not end the context menu");
      check(running(wallpaper), "the form's Esc ended another program");
      check(core::WorldActive && !core::DesktopMode,
            "closing the menu did not give the world back");
      core::WorldActive = false;
      core::DesktopMode = true;
      app::MainForm().khclass->KeyEscDown();
      check(!core::WorldActive && core::DesktopMode, "Esc without a menu gave the world back");
      app::MainForm().Unload();
    }
  }
  std::filesystem::remove_all(dir);
  return failures == 0 ? 0 : 1;
}

// The check runs once every global of the program is constructed: the test runner sets its
// environments up after static initialisation (run from a static initialiser, the main form
// used the modules' state before their constructors had run).
class InsideTheNamespace : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv(kInside) != nullptr) std::_Exit(EscInside());
  }
};

[[maybe_unused]] const int kInsideRun = [] {
  if (const char* ready = std::getenv(kStandIn)) std::_Exit(StandIn(ready));
  ::testing::AddGlobalTestEnvironment(new InsideTheNamespace);
  return 0;
}();

TEST(EscKillsTheContextMenu, InAProcessNamespaceOfItsOwn) {
  // unshare(1): a new PID namespace with its own /proc, as root or with user namespaces.
  testsupport::Process probe({"/usr/bin/unshare", "-fp", "--mount-proc", "-r", "/bin/true"});
  std::optional<int> probed = probe.Wait(60000);
  if (!probed || *probed != 0) GTEST_SKIP() << "no PID namespaces here (unshare refused)";
  testsupport::Process inside({"/usr/bin/unshare", "-fp", "--mount-proc", "-r", SelfPath()},
                              {std::string(kInside) + "=1"});
  EXPECT_EQ(inside.Wait(300000), 0);
}

}  // namespace
