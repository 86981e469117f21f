// The whole program in this process under a private X server with openbox, on the shipped
// world, with a desktop of its own: the entries appear as boxes with the first check, a
// double click at the box straight ahead opens its entry with the default application, and a
// right-button shot starts the context-menu sibling with that entry's path; entries added and
// removed while it runs come and go; launchers the file manager would not start are refused
// with a message. The main form and the graphics are process-wide, so each case needs a
// process of its own (as ctest runs them).
#include <gio/gio.h>
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines None.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "desktop/modDesktopIcons.h"
#include "entities/clsConsole.h"
#include "entities/clsItems.h"
#include "platform/desktop_folders.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "support/process.h"
#include "support/run_loop.h"
#include "support/session_bus.h"
#include "support/world_home.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using testsupport::kStateMs;
using testsupport::RunLoopUntil;

// The boxes' count once the desktop folder's first check has made them.
bool BoxesStand(int count) {
  return RunLoopUntil(2 * kStateMs, [&] { return app::MainForm().itemclass->Count == count; });
}

// The pointer at the middle of the screen, then button pressed and released times times.
void ClickAhead(Display* dpy, unsigned button, int times) {
  XTestFakeMotionEvent(dpy, -1, 512, 384, CurrentTime);
  for (int i = 0; i < times; ++i) {
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
  }
  XSync(dpy, False);
}

// Double clicks at the box straight ahead until struck() tells that one struck it, a few
// seconds apart: on a loaded machine a double click can go astray. What the strike does is
// waited for afterwards.
bool StrikeAhead(Display* dpy, const std::function<bool()>& struck) {
  constexpr int kAttemptMs = 5000;
  for (int waited = 0; waited < 2 * kStateMs; waited += kAttemptMs) {
    ClickAhead(dpy, 1, 2);
    if (RunLoopUntil(kAttemptMs, struck)) return true;
  }
  return false;
}

TEST(DesktopInTheWorld, BoxesAppearAndShotsOpenEntriesAndTheirMenus) {
  testsupport::XServer x(true, 1024, 768);
  ASSERT_TRUE(x.Ok());
  x.Export();
  const testsupport::WorldHome world("desktop-world");
  world.RecordTextOpener();
  world.RecordContextMenu();
  world.DesktopNotes(9);

  app::MainForm().Show();
  EXPECT_EQ(app::MainForm().itemclass->Count, 0) << "boxes before the desktop folder's check";
  Display* dpy = XOpenDisplay(x.Display().c_str());
  ASSERT_NE(dpy, nullptr);
  EXPECT_TRUE(BoxesStand(9)) << "not every entry is a box: " << app::MainForm().itemclass->Count;
  // A double click fires at the box straight ahead; the strike opens its entry and pauses the
  // world. The opener and the menu are programs of their own.
  const bool paused = StrikeAhead(dpy, [] { return !core::WorldActive; });
  const bool opened = RunLoopUntil(kStateMs, [&] { return !world.Recorded("opened").empty(); });
  ClickAhead(dpy, 3, 1);  // the right button's shot asks for that entry's menu
  const bool asked = RunLoopUntil(kStateMs, [&] { return !world.Recorded("menu").empty(); });
  XCloseDisplay(dpy);

  EXPECT_TRUE(paused) << "no double click struck the box ahead and paused the world";
  ASSERT_TRUE(opened) << "the strike opened nothing";
  const std::string entry = world.Recorded("opened");
  EXPECT_EQ(entry.rfind(world.home + "/Desktop/notes ", 0), 0u) << "opened: '" << entry << "'";
  ASSERT_TRUE(asked) << "the right button's shot started no menu";
  EXPECT_EQ(world.Recorded("menu"), entry) << "the menu is asked for the same entry";

  app::DiscardMainForm();
  render::ReleaseGraphics();
}

// Entries added to and removed from both desktop folders while the program runs: after each
// of three changes the boxes are the entries of the user's folder, then of the shared one, in
// the file manager's order, each box numbered by its place and showing its own picture.
TEST(DesktopInTheWorld, EntriesAddedAndRemovedWhileRunningComeAndGoWithinTheCheck) {
  testsupport::XServer x(true, 1024, 768);
  ASSERT_TRUE(x.Ok());
  x.Export();
  const testsupport::WorldHome world("desktop-refresh");
  const std::string user = world.home + "/Desktop", shared = world.root + "/shared";
  fs::create_directories(shared);
  platform::SetSharedDesktopFolderForTests(shared);
  auto add = [](const std::string& path) { std::ofstream(path) << "notes\n"; };
  add(user + "/b.txt");
  add(user + "/d.txt");
  add(shared + "/s.txt");

  // The boxes as they stand: their targets in order, and whether box n shows picture n, the
  // one written for its entry.
  auto targets = [] {
    const entities::clsItems& items = *app::MainForm().itemclass;
    return std::vector<std::string>(items.Targets.begin(), items.Targets.begin() + items.Count);
  };
  auto numbered = [] {
    const entities::clsItems& items = *app::MainForm().itemclass;
    bool ok = items.Count == static_cast<std::int32_t>(items.Textures.size());
    for (std::int32_t n = 0; n < items.Count; ++n)
      ok = ok && items.Textures[n] &&
           fs::exists(platform::WritablePath("3DEngine\\Meshes\\" + desktop::IconPictureName(n),
                                             platform::WriteArea::Cache));
    return ok;
  };
  // After each change, the boxes it should give; then the next change.
  const std::vector<std::pair<std::vector<std::string>, std::function<void()>>> steps = {
      {{user + "/b.txt", user + "/d.txt", shared + "/s.txt"},
       [&] { add(user + "/a.txt"); }},  // first in the user's folder
      {{user + "/a.txt", user + "/b.txt", user + "/d.txt", shared + "/s.txt"},
       [&] {
         fs::remove(user + "/d.txt");
         add(shared + "/r.txt");  // first in the shared folder
       }},
      {{user + "/a.txt", user + "/b.txt", shared + "/r.txt", shared + "/s.txt"},
       [&] {
         fs::remove(shared + "/s.txt");
         fs::remove(user + "/a.txt");
       }},
      {{user + "/b.txt", shared + "/r.txt"}, [] {}},
  };
  app::MainForm().Show();
  for (const auto& step : steps) {
    const std::vector<std::string>& expected = step.first;
    const bool stood =
        RunLoopUntil(2 * kStateMs, [&] { return targets() == expected && numbered(); });
    EXPECT_EQ(targets(), expected);
    EXPECT_TRUE(numbered()) << "a box without its own picture";
    if (!stood) break;
    step.second();
  }

  app::DiscardMainForm();
  render::ReleaseGraphics();
  platform::SetSharedDesktopFolderForTests("");
}

// A launcher on the desktop that the file manager would not start, shot through the real shell
// (GIO, with GVfs' metadata daemon on a session bus of the test's own): not executable, or
// executable but marked untrusted in the file manager's metadata, it is refused and the console
// says "Untrusted launcher" with its name and how to trust it; once marked trusted it starts.
TEST(DesktopInTheWorld, LaunchersTheFileManagerWouldRefuseAreRefusedWithAMessage) {
  testsupport::XServer x(true, 1024, 768);
  ASSERT_TRUE(x.Ok());
  x.Export();
  const testsupport::WorldHome world("desktop-trust");
  // Before GIO's first use: the metadata marks live behind the session bus.
  const testsupport::SessionBus bus(world.root);
  ASSERT_TRUE(bus.Ok());
  bus.Export();
  // Nine boxes; the launcher is the fifth, straight ahead of the start.
  for (int i = 0; i < 9; ++i)
    if (i != 4) std::ofstream(world.home + "/Desktop/a" + std::to_string(i) + ".txt") << "notes\n";
  const std::string launcher = world.home + "/Desktop/a4.desktop",
                    started = world.root + "/started";
  testsupport::Home::RecordingScript(world.root + "/start.sh", started);
  std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nName=Start\nExec=" << world.root
                          << "/start.sh\n";
  fs::permissions(launcher, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
  auto mark = [&](const char* trusted) {
    g_autoptr(GFile) file = g_file_new_for_path(launcher.c_str());
    return g_file_set_attribute_string(file, "metadata::trusted", trusted, G_FILE_QUERY_INFO_NONE,
                                       nullptr, nullptr) != FALSE;
  };

  app::MainForm().Show();
  entities::clsConsole& console = *app::MainForm().consoleClass;
  // The console's line for this launcher, as the refusal should show it.
  console.Print(
      "Untrusted launcher: Start\nTrust it: Allow Launching, or chmod +x and mark it "
      "trusted");  // the launcher's Name, and how to trust it
  const std::vector<std::uint32_t> message = console.MessagePixels();
  console.Print("-");
  ASSERT_NE(console.MessagePixels(), message) << "the console shows no text";
  Display* dpy = XOpenDisplay(x.Display().c_str());
  ASSERT_NE(dpy, nullptr);
  ASSERT_TRUE(BoxesStand(9)) << app::MainForm().itemclass->Count << " boxes";
  // A double click at the launcher; true once the console says it was refused.
  auto refused = [&] {
    console.Print("-");  // whatever shows afterwards came with the shot
    return StrikeAhead(dpy, [&] { return console.MessagePixels() == message; });
  };
  EXPECT_TRUE(refused()) << "not executable: no \"Untrusted launcher\"";
  fs::permissions(launcher, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
  EXPECT_TRUE(mark("false")) << "the metadata mark could not be set";
  EXPECT_TRUE(refused()) << "marked untrusted: no \"Untrusted launcher\"";
  EXPECT_FALSE(fs::exists(started)) << "an untrusted launcher started";
  EXPECT_TRUE(mark("true")) << "the metadata mark could not be set";
  EXPECT_TRUE(StrikeAhead(dpy, [] { return !core::WorldActive; }))
      << "the launcher marked trusted was not launched";
  XCloseDisplay(dpy);
  EXPECT_TRUE(RunLoopUntil(kStateMs, [&] { return fs::exists(started); }))
      << "the launcher marked trusted did not start";

  app::DiscardMainForm();
  render::ReleaseGraphics();
}

}  // namespace
