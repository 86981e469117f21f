// The whole program in this process under a private X server with openbox, on the shipped
// world, with a desktop of its own: the entries appear as boxes within the first check, a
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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "app/frmMain.h"
#include "core/shared_state.h"
#include "desktop/modDesktopIcons.h"
#include "entities/clsConsole.h"
#include "entities/clsItems.h"
#include "platform/desktop_folders.h"
#include "platform/loop.h"
#include "platform/paths.h"
#include "render/device_setup.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/temp_folder.h"
#include "support/timeline.h"
#include "support/xserver.h"
#include "timers/Timer.h"

namespace {

namespace fs = std::filesystem;

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

void Script(const std::string& path, const std::string& record) {
  std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << record << "\"\n";
  fs::permissions(path, fs::perms::owner_all);
}

TEST(DesktopInTheWorld, BoxesAppearAndShotsOpenEntriesAndTheirMenus) {
  testsupport::XServer x(true, 1024, 768);
  ASSERT_TRUE(x.Ok());
  x.Export();
  const testsupport::TempFolder temp("tarvel-desktop-world");
  const std::string root = temp.Path(), home = root + "/home", app = root + "/app";
  for (const char* d : {"/Desktop", "/data/applications", "/config"})
    fs::create_directories(home + d);
  fs::create_directories(app);
  fs::create_directory_symlink(TARVEL_BIN_DIR "/3DEngine", app + "/3DEngine");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SetAppPathForTests(app);
  // A default application for text files and a context-menu sibling, each recording the
  // path it was given.
  Script(root + "/opener.sh", root + "/opened");
  std::ofstream(home + "/data/applications/test-opener.desktop")
      << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << root
      << "/opener.sh %f\nMimeType=text/plain;\n";
  std::ofstream(home + "/config/mimeapps.list")
      << "[Default Applications]\ntext/plain=test-opener.desktop\n";
  Script(app + "/TarvelContextMenu", root + "/menu");
  for (int i = 0; i < 9; ++i)
    std::ofstream(home + "/Desktop/notes " + std::to_string(i) + ".txt") << "notes\n";

  app::MainForm().Show();
  int itemsAtStart = -1, itemsAfterCheck = 0;
  Display* dpy = XOpenDisplay(x.Display().c_str());
  ASSERT_NE(dpy, nullptr);
  auto click = [&](unsigned button, int times) {
    XTestFakeMotionEvent(dpy, -1, 512, 384, CurrentTime);
    for (int i = 0; i < times; ++i) {
      XTestFakeButtonEvent(dpy, button, True, CurrentTime);
      XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    }
    XSync(dpy, False);
  };
  testsupport::RunTimeline({
      {500, [&] { itemsAtStart = app::MainForm().itemclass->Count; }},
      {3000,
       [&] {
         itemsAfterCheck = app::MainForm().itemclass->Count;
         click(1, 2);  // a double click fires at the box straight ahead
       }},
      {5000, [&] { click(3, 1); }},  // the right button's shot asks for that entry's menu
      {7000, [] {}},
  });
  XCloseDisplay(dpy);
  // The opener and the menu are programs of their own: they may write later on a loaded machine.
  testsupport::WaitUntil(20000, [&] {
    return !FirstLine(root + "/opened").empty() && !FirstLine(root + "/menu").empty();
  });

  EXPECT_EQ(itemsAtStart, 0) << "no boxes before the first check";
  EXPECT_EQ(itemsAfterCheck, 9) << "every entry is a box after the first check (2 s)";
  const std::string opened = FirstLine(root + "/opened");
  EXPECT_EQ(opened.rfind(home + "/Desktop/notes ", 0), 0u) << "opened: '" << opened << "'";
  EXPECT_EQ(FirstLine(root + "/menu"), opened) << "the menu is asked for the same entry";
  EXPECT_FALSE(app::WorldActive) << "a strike pauses the world";

  app::DiscardMainForm();
  render::ReleaseGraphics();
  platform::SetAppPathForTests("");
}

// Entries added to and removed from both desktop folders while the program runs: after each
// of three changes the boxes are the entries of the user's folder, then of the shared one, in
// the file manager's order, each box numbered by its place and showing its own picture.
TEST(DesktopInTheWorld, EntriesAddedAndRemovedWhileRunningComeAndGoWithinTheCheck) {
  testsupport::XServer x(true, 1024, 768);
  ASSERT_TRUE(x.Ok());
  x.Export();
  const testsupport::TempFolder temp("tarvel-desktop-refresh");
  const std::string root = temp.Path(), home = root + "/home", app = root + "/app";
  const std::string user = home + "/Desktop", shared = root + "/shared";
  for (const std::string& d : {user, shared, app}) fs::create_directories(d);
  fs::create_directory_symlink(TARVEL_BIN_DIR "/3DEngine", app + "/3DEngine");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SetAppPathForTests(app);
  platform::SetSharedDesktopFolderForTests(shared);
  auto add = [](const std::string& path) { std::ofstream(path) << "notes\n"; };
  add(user + "/b.txt");
  add(user + "/d.txt");
  add(shared + "/s.txt");

  // The boxes as they stand: their targets in order, and whether box n shows picture n, the
  // one written for its entry.
  std::vector<std::vector<std::string>> seen;
  std::vector<bool> numbered;
  auto look = [&] {
    const entities::clsItems& items = *app::MainForm().itemclass;
    seen.push_back(
        std::vector<std::string>(items.Targets.begin(), items.Targets.begin() + items.Count));
    bool ok = items.Count == static_cast<std::int32_t>(items.Textures.size());
    for (std::int32_t n = 0; n < items.Count; ++n)
      ok = ok && items.Textures[n] &&
           fs::exists(platform::WritablePath("3DEngine\\Meshes\\" + desktop::IconPictureName(n),
                                             platform::WriteArea::Cache));
    numbered.push_back(ok);
  };
  app::MainForm().Show();
  testsupport::RunTimeline({
      {3000,
       [&] {
         look();
         add(user + "/a.txt");  // first in the user's folder
       }},
      {6000,
       [&] {
         look();
         fs::remove(user + "/d.txt");
         add(shared + "/r.txt");  // first in the shared folder
       }},
      {9000,
       [&] {
         look();
         fs::remove(shared + "/s.txt");
         fs::remove(user + "/a.txt");
       }},
      {12000, [&] { look(); }},
  });
  const std::vector<std::vector<std::string>> expected = {
      {user + "/b.txt", user + "/d.txt", shared + "/s.txt"},
      {user + "/a.txt", user + "/b.txt", user + "/d.txt", shared + "/s.txt"},
      {user + "/a.txt", user + "/b.txt", shared + "/r.txt", shared + "/s.txt"},
      {user + "/b.txt", shared + "/r.txt"},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(numbered, std::vector<bool>(expected.size(), true));

  app::DiscardMainForm();
  render::ReleaseGraphics();
  platform::SetAppPathForTests("");
  platform::SetSharedDesktopFolderForTests("");
}

// A launcher on the desktop that the file manager would not start, shot through the real shell
// (GIO, with GVfs' metadata daemon on a session bus of the test's own): not executable, or
// executable but marked untrusted in the file manager's metadata, it is refused and the console
// says "Untrusted launcher" with its name; once marked trusted it starts.
TEST(DesktopInTheWorld, LaunchersTheFileManagerWouldRefuseAreRefusedWithAMessage) {
  testsupport::XServer x(true, 1024, 768);
  ASSERT_TRUE(x.Ok());
  x.Export();
  const testsupport::TempFolder temp("tarvel-desktop-trust");
  const std::string root = temp.Path(), home = root + "/home", app = root + "/app";
  // Before GIO's first use: the metadata marks live behind the session bus.
  const testsupport::SessionBus bus(root);
  ASSERT_TRUE(bus.Ok());
  bus.Export();
  for (const char* d : {"/Desktop", "/data", "/config"}) fs::create_directories(home + d);
  fs::create_directories(app);
  fs::create_directory_symlink(TARVEL_BIN_DIR "/3DEngine", app + "/3DEngine");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SetAppPathForTests(app);
  // Nine boxes; the launcher is the fifth, straight ahead of the start.
  for (int i = 0; i < 9; ++i)
    if (i != 4) std::ofstream(home + "/Desktop/a" + std::to_string(i) + ".txt") << "notes\n";
  const std::string launcher = home + "/Desktop/a4.desktop", started = root + "/started";
  Script(root + "/start.sh", started);
  std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nName=Start\nExec=" << root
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
  Display* dpy = XOpenDisplay(x.Display().c_str());
  ASSERT_NE(dpy, nullptr);
  auto shoot = [&] {
    console.Print("-");  // whatever shows afterwards came with the shot
    XTestFakeMotionEvent(dpy, -1, 512, 384, CurrentTime);
    for (int i = 0; i < 2; ++i) {
      XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    }
    XSync(dpy, False);
  };
  std::vector<std::uint32_t> notExecutable, markedUntrusted;
  bool startedEarly = false, marked = false;
  testsupport::RunTimeline({
      {3000, shoot},
      {5000,
       [&] {
         notExecutable = console.MessagePixels();
         fs::permissions(launcher,
                         fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                         fs::perm_options::add);
         marked = mark("false");
         shoot();
       }},
      {7000,
       [&] {
         markedUntrusted = console.MessagePixels();
         startedEarly = fs::exists(started);
         marked = mark("true") && marked;
         shoot();
       }},
      {9000, [] {}},
  });
  XCloseDisplay(dpy);
  const bool startedTrusted = testsupport::WaitUntil(5000, [&] { return fs::exists(started); });
  console.Print("Untrusted launcher: Start");  // the launcher's Name
  const std::vector<std::uint32_t> message = console.MessagePixels();
  console.Print("-");
  ASSERT_NE(console.MessagePixels(), message) << "the console shows no text";

  EXPECT_TRUE(marked) << "the metadata marks could not be set";
  EXPECT_EQ(notExecutable, message) << "not executable: no \"Untrusted launcher\"";
  EXPECT_EQ(markedUntrusted, message) << "marked untrusted: no \"Untrusted launcher\"";
  EXPECT_FALSE(startedEarly) << "an untrusted launcher started";
  EXPECT_TRUE(startedTrusted) << "the launcher marked trusted did not start";

  app::DiscardMainForm();
  render::ReleaseGraphics();
  platform::SetAppPathForTests("");
}

}  // namespace
