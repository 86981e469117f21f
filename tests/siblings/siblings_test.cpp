// The sibling programs under a private X server with openbox: the context menu acts on the
// exact path it was given, never trashes the desktop or home folder, ends on Esc and, when
// another program keeps the keyboard from it, ends saying so; the
// wallpaper covers the screen as a desktop window with one line of text in its middle, and a
// double click starts the world again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/process.h"
#include "support/screen_picture.h"
#include "support/temp_folder.h"
#include "support/xclient.h"
#include "support/xserver.h"
#include "trash_rule.h"

namespace {

namespace fs = std::filesystem;

class Siblings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ok());
    char tmpl[] = "/tmp/tarvel-siblings-XXXXXX";
    home = mkdtemp(tmpl);
    fs::create_directories(home + "/Desktop");
  }
  void TearDown() override { fs::remove_all(home); }

  // A copy of the context menu under a name of its own, so that tests that end the sibling by
  // its image name elsewhere never end this one.
  std::string ContextMenu() const {
    const std::string copy = home + "/ContextMenuUnderTest";
    if (!fs::exists(copy)) fs::copy_file(TARVEL_BIN_DIR "/TarvelContextMenu", copy);
    return copy;
  }

  std::vector<std::string> Env() const {
    return {"DISPLAY=" + x.Display(),
            "HOME=" + home,
            "XDG_DATA_HOME=" + home + "/data",
            "XDG_CONFIG_HOME=" + home + "/config",
            "XDG_CACHE_HOME=" + home + "/cache",
            "GSETTINGS_BACKEND=memory",
            "NO_AT_BRIDGE=1"};
  }

  // Waits until a context menu is up, ready for keys: the toolkit shows the menu's window only
  // once the menu holds the keyboard and the pointer. (A test that took the keyboard to see
  // whether another client holds it could take it at the moment the menu asks: the menu then
  // gives up and never shows.)
  static void WaitForMenu(testsupport::XClient& client) {
    ASSERT_TRUE(testsupport::WaitUntil(2 * testsupport::kStateMs, [&] {
      for (Window w : client.FindWindows("Tarvel"))
        for (const std::string& type : client.AtomList(w, "_NET_WM_WINDOW_TYPE"))
          if (type == "_NET_WM_WINDOW_TYPE_POPUP_MENU") return true;
      return false;
    })) << "no menu appeared";
  }

  testsupport::XServer x{true, 640, 480};
  std::string home;
};

TEST_F(Siblings, ContextMenuTrashesExactlyThePathItWasGiven) {
  const std::string name = "a b \"q\"; $(touch pwned).txt";
  const std::string path = home + "/Desktop/" + name;
  std::ofstream(path) << "hello";
  testsupport::XClient client(x.Display());
  client.MoveTo(100, 100);
  testsupport::Process menu({ContextMenu(), path}, Env());
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(client));
  // From the bottom of a file's menu: Properties, then Move to Trash.
  client.KeyTap("Up");
  client.KeyTap("Up");
  client.KeyTap("Return");
  ASSERT_EQ(menu.Wait(testsupport::kStateMs), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(home + "/data/Trash/files/" + name));
  EXPECT_FALSE(fs::exists(home + "/Desktop/pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

// "Open" starts the file's default application as the world starts programs: in a session of
// its own, from the home folder (the menu itself runs wherever it was started).
TEST_F(Siblings, ContextMenuOpensInASessionOfItsOwnFromTheHomeFolder) {
  const std::string path = home + "/Desktop/notes.txt", record = home + "/record";
  std::ofstream(path) << "hello";
  const std::string opener = home + "/opener.sh";
  std::ofstream(opener) << "#!/bin/sh\nset -- $(cut -d' ' -f6 /proc/$$/stat) \"$1\"\n"
                        << "printf '%s %s %s %s\\n' $$ \"$1\" \"$(pwd)\" \"$2\" > " << record
                        << ".new\nmv " << record << ".new " << record << "\n";
  fs::permissions(opener, fs::perms::owner_all);
  fs::create_directories(home + "/data/applications");
  fs::create_directories(home + "/config");
  std::ofstream(home + "/data/applications/test-opener.desktop")
      << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << opener
      << " %f\nMimeType=text/plain;\n";
  std::ofstream(home + "/config/mimeapps.list")
      << "[Default Applications]\ntext/plain=test-opener.desktop\n";
  testsupport::XClient client(x.Display());
  client.MoveTo(100, 100);
  testsupport::Process menu({ContextMenu(), path}, Env());
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(client));
  client.KeyTap("Down");  // the first item: Open
  client.KeyTap("Return");
  EXPECT_EQ(menu.Wait(testsupport::kStateMs), 0);
  ASSERT_TRUE(testsupport::WaitUntil(testsupport::kStateMs, [&] { return fs::exists(record); }));
  long pid = 0, session = 0;
  std::string folder, opened;
  std::ifstream(record) >> pid >> session >> folder >> opened;
  EXPECT_EQ(pid, session) << "not in a session of its own";
  EXPECT_EQ(folder, home);
  EXPECT_EQ(opened, path);
}

TEST_F(Siblings, ContextMenuEndsOnEscape) {
  testsupport::XClient client(x.Display());
  testsupport::Process menu({ContextMenu(), home + "/Desktop"}, Env());
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(client));
  // Nothing but the menu shows: the window it opens from is a single pixel.
  for (Window w : client.FindWindows("Tarvel")) {
    const auto types = client.AtomList(w, "_NET_WM_WINDOW_TYPE");
    if (std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_POPUP_MENU") != types.end())
      continue;
    int wx = 0, wy = 0, width = 0, height = 0;
    ASSERT_TRUE(client.Geometry(w, wx, wy, width, height));
    EXPECT_LE(width * height, 1) << "a window of " << width << " x " << height << " shows";
  }
  client.KeyTap("Escape");
  EXPECT_EQ(menu.Wait(testsupport::kStateMs), 0);
  EXPECT_TRUE(fs::exists(home + "/Desktop"));
}

// While another program holds the keyboard the toolkit shows no menu. The menu tries again
// for a while and shows once the keyboard is free; held throughout, it ends with status 1 and
// says why instead of running on unseen.
TEST_F(Siblings, ContextMenuWaitsForTheKeyboardAndOtherwiseSaysWhyItCannotShow) {
  testsupport::XClient holder(x.Display()), client(x.Display());
  auto grab = [&] {
    ASSERT_EQ(XGrabKeyboard(holder.Raw(), DefaultRootWindow(holder.Raw()), False, GrabModeAsync,
                            GrabModeAsync, CurrentTime),
              GrabSuccess);
    holder.Sync();
  };
  ASSERT_NO_FATAL_FAILURE(grab());
  const std::string log = home + "/menu.err";
  {
    testsupport::Process menu({ContextMenu(), home + "/Desktop"}, Env(), log);
    EXPECT_EQ(menu.Wait(testsupport::kStateMs), 1) << "the menu did not give up";
  }
  std::ifstream in(log);
  const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(said.find("cannot show the menu: another program holds the pointer or the keyboard"),
            std::string::npos)
      << said;

  // Let go once the menu has tried (its one-pixel anchor is up): the menu then shows.
  testsupport::Process menu({ContextMenu(), home + "/Desktop"}, Env());
  ASSERT_TRUE(testsupport::WaitUntil(testsupport::kStateMs,
                                     [&] { return !client.FindWindows("Tarvel").empty(); }));
  XUngrabKeyboard(holder.Raw(), CurrentTime);
  holder.Sync();
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(client));
  client.KeyTap("Escape");
  EXPECT_EQ(menu.Wait(testsupport::kStateMs), 0);
}

TEST_F(Siblings, ContextMenuOfTheDesktopFolderCannotTrashIt) {
  const std::string desk = home + "/Desktop";
  std::ofstream(desk + "/notes.txt") << "kept";
  testsupport::XClient client(x.Display());
  client.MoveTo(100, 100);
  // With no terminal on PATH a folder's menu ends: Copy Path, [Move to Trash], Properties.
  std::vector<std::string> env = Env();
  env.push_back("PATH=" + home);
  testsupport::Process menu({ContextMenu(), desk}, env);
  ASSERT_NO_FATAL_FAILURE(WaitForMenu(client));
  client.KeyTap("Up");
  client.KeyTap("Up");
  client.KeyTap("Return");
  const Atom clipboard = XInternAtom(client.Raw(), "CLIPBOARD", False);
  EXPECT_TRUE(testsupport::WaitUntil(testsupport::kStateMs, [&] {
    return XGetSelectionOwner(client.Raw(), clipboard) != None;
  })) << "the item above Properties was not Copy Path";
  EXPECT_TRUE(fs::exists(desk + "/notes.txt"));
  EXPECT_FALSE(fs::exists(home + "/data/Trash/files/Desktop"));
}

TEST(TrashRule, TheDesktopAndHomeFoldersStayHoweverTheyAreNamed) {
  const testsupport::TempFolder temp("tarvel-trash-rule");
  const std::string home = temp.Path();
  const std::string desk = home + "/Desktop";
  fs::create_directories(desk + "/Projects");
  std::ofstream(desk + "/notes.txt") << "x";
  fs::create_directory_symlink(desk, home + "/desk-link");
  const std::vector<std::string> keep{home, desk};
  struct Case {
    std::string path;
    bool mayTrash;
  } cases[] = {
      {desk, false},
      {desk + "/", false},
      {desk + "/../Desktop", false},
      {home + "/desk-link", false},
      {home + "/.", false},
      {desk + "/Projects", true},
      {desk + "/notes.txt", true},
      {home + "/missing", true},
  };
  for (const Case& c : cases) EXPECT_EQ(sibling::MayTrash(c.path, keep), c.mayTrash) << c.path;
}

// The rows of picture holding white text (pixels near white where the wallpaper's gradient
// is dark blue): how many bands of such rows there are, and how tall and wide the text is.
struct TextRows {
  int bands = 0, top = -1, bottom = -1, left = -1, right = -1;
};
TextRows WhiteText(const testsupport::ScreenPicture& p) {
  TextRows t;
  bool inBand = false;
  for (int y = 0; y < p.h; ++y) {
    bool white = false;
    for (int x = 0; x < p.w; ++x) {
      const unsigned c = p.Pixel(x, y);
      if ((c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200) {
        white = true;
        t.left = t.left < 0 ? x : std::min(t.left, x);
        t.right = std::max(t.right, x);
      }
    }
    if (white && !inBand) ++t.bands;
    if (white) {
      if (t.top < 0) t.top = y;
      t.bottom = y;
    }
    inBand = white;
  }
  return t;
}

TEST_F(Siblings, WallpaperCoversTheScreenSaysWhatHappenedAndDoubleClickStartsTheWorld) {
  // A copy of the wallpaper program beside a stand-in world that leaves a mark.
  const std::string dir = home + "/app";
  fs::create_directories(dir);
  fs::copy_file(TARVEL_BIN_DIR "/TarvelWallpaper", dir + "/TarvelWallpaper");
  std::ofstream(dir + "/tarvel") << "#!/bin/sh\n[ $# -eq 0 ] && touch \"" << dir << "/started\"\n";
  fs::permissions(dir + "/tarvel", fs::perms::owner_all);

  testsupport::XClient client(x.Display());
  testsupport::Process wallpaper({dir + "/TarvelWallpaper"}, Env());
  Window w = client.WaitForWindow("Tarvel", "Tarvel Wallpaper", 2 * testsupport::kStateMs);
  ASSERT_NE(w, 0u);
  auto types = client.AtomList(w, "_NET_WM_WINDOW_TYPE");
  EXPECT_NE(std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DESKTOP"), types.end());
  int wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_TRUE(testsupport::WaitUntil(
      testsupport::kStateMs,
      [&] { return client.Geometry(w, wx, wy, ww, wh) && ww == 640 && wh == 480; }))
      << ww << "x" << wh;
  EXPECT_EQ(wx, 0);
  EXPECT_EQ(wy, 0);

  // One line of text across the middle of the screen (the user fell off the world and is told
  // how to go back): one band of white rows, about a line tall, near the middle.
  TextRows text;
  ASSERT_TRUE(testsupport::WaitUntil(testsupport::kStateMs, [&] {
    text = WhiteText(testsupport::Shot(x.Display(), home + "/wallpaper.png"));
    return text.bands > 0;
  })) << "no text on the wallpaper";
  EXPECT_EQ(text.bands, 1);
  EXPECT_GE(text.bottom - text.top, 8);
  EXPECT_LE(text.bottom - text.top, 40);
  EXPECT_LT(text.top, 240);
  EXPECT_GT(text.bottom, 240);
  EXPECT_GT(text.right - text.left, 300) << "a line, not a word";

  client.MoveTo(320, 240);
  client.Click(1, 2);
  EXPECT_EQ(wallpaper.Wait(testsupport::kStateMs), 0);
  EXPECT_TRUE(
      testsupport::WaitUntil(testsupport::kStateMs, [&] { return fs::exists(dir + "/started"); }));
}

}  // namespace
