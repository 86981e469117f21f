// Esc pressed anywhere on the desktop ends a running "TarvelContextMenu" and does nothing when
// none runs, through the key hook and through the main form's own handler. The check runs in a PID
// namespace of its own with its own /proc, so that the real sibling programs other tests run
// meanwhile are never in its process list.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/fake_desktop.h"
#include "app/modMain.h"
#include "desktop/modProcesses.h"
#include "input/modKeyHook.h"
#include "platform/loop.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/xserver.h"

namespace {

constexpr const char* kInside = "TARVEL_ESC_TEST_INSIDE";
using testsupport::kStateMs;

std::string SelfPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

// The part that runs inside the namespace the test below makes: this program started again
// with kInside set runs it before the test runner starts, and exits with 0 when every check
// held (the checks print what failed).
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
  std::string menu = (dir / "TarvelContextMenu").string();
  std::filesystem::copy_file("/bin/sleep", menu);
  std::string other = (dir / "TarvelWallpaper").string();
  std::filesystem::copy_file("/bin/sleep", other);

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
  testsupport::Process wallpaper({other, "30"});
  check(
      testsupport::WaitUntil(
          kStateMs, [&] { return desktop::clsProcessWTS().FindProcessId("TarvelWallpaper") != 0; }),
      "the other program did not start");
  check(pressEscape(), "Esc was not seen");
  check(wallpaper.Running(), "Esc ended another program");

  testsupport::Process contextMenu({menu, "30"});
  check(testsupport::WaitUntil(
            kStateMs,
            [&] { return desktop::clsProcessWTS().FindProcessId("TarvelContextMenu") != 0; }),
        "the context menu did not start");
  check(pressEscape(), "Esc was not seen");
  check(contextMenu.Wait(kStateMs).has_value(), "Esc did not end the context menu");
  check(wallpaper.Running(), "Esc ended another program");

  input::RemoveKeyHook();
  input::KeyHookReceiver = nullptr;
  XCloseDisplay(dpy);

  // The main form's own handler of the hook's Esc, on a fake desktop (the processes stay the
  // namespace's real ones): it ends the running context menu and nothing else.
  {
    testsupport::Process menuAgain({menu, "30"});
    check(testsupport::WaitUntil(
              kStateMs,
              [&] { return desktop::clsProcessWTS().FindProcessId("TarvelContextMenu") != 0; }),
          "the context menu did not start again");
    apptest::FakeDesktop desk;
    desk.process.commandLine = "runas";
    app::Main();
    if (check(app::MainForm().Loaded() && app::MainForm().khclass, "the main form did not load")) {
      app::MainForm().khclass->KeyEscDown();
      check(menuAgain.Wait(kStateMs).has_value(), "the form's Esc did not end the context menu");
      check(wallpaper.Running(), "the form's Esc ended another program");
      app::MainForm().Unload();
    }
  }
  std::filesystem::remove_all(dir);
  return failures == 0 ? 0 : 1;
}

[[maybe_unused]] const int kInsideRun = [] {
  if (std::getenv(kInside) != nullptr) std::_Exit(EscInside());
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
