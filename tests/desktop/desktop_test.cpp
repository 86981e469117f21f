// Desktop folders, listings, the change signature, icon pictures and launching, under a
// temporary HOME (set for the whole process: GLib reads it once) and a private X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/shared_state.h"
#include "desktop/clsDesktopShell.h"
#include "desktop/modDesktopIcons.h"
#include "entities/clsItems.h"
#include "platform/desktop_folders.h"
#include "platform/launch.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "support/process.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

// One temporary HOME with its desktop, data and config folders, and one X server, for the
// whole test program.
struct Session {
  std::string home;
  std::unique_ptr<testsupport::XServer> x;
  Session() {
    char tmpl[] = "/tmp/tarvel-desktop-XXXXXX";
    home = mkdtemp(tmpl);
    for (const char* d : {"/Desktop", "/data/applications", "/config", "/cache", "/shared"})
      fs::create_directories(home + d);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    x = std::make_unique<testsupport::XServer>(false, 320, 240);
    x->Export();
    platform::SetSharedDesktopFolderForTests(home + "/shared");
    // The default application for text files, written before GIO first reads its database:
    // it records the path it was given.
    std::string opener = home + "/opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << home << "/opened-with\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ofstream(home + "/data/applications/test-opener.desktop")
        << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << opener
        << " %f\nMimeType=text/plain;\n";
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\ntext/plain=test-opener.desktop\n";
  }
  ~Session() { fs::remove_all(home); }
};

Session& S() {
  static Session* session = new Session;
  return *session;
}

// A fresh, empty folder under the session's HOME.
std::string Folder(const std::string& name) {
  std::string dir = S().home + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Touch(const std::string& path, const std::string& text = "x") {
  std::ofstream(path) << text;
}

TEST(DesktopShell, FoldersResolveThroughUserDirs) {
  desktop::clsDesktopShell shell;
  EXPECT_EQ(shell.GetSpecialFolderPath(16), S().home + "/Desktop");
  EXPECT_EQ(shell.GetSpecialFolderPath(25), S().home + "/shared");
  EXPECT_EQ(shell.GetSpecialFolderPath(5), "");
  std::ofstream(S().home + "/config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
  EXPECT_EQ(shell.GetSpecialFolderPath(16), S().home + "/Bureau");
  fs::remove(S().home + "/config/user-dirs.dirs");
  EXPECT_EQ(shell.GetSpecialFolderPath(16), S().home + "/Desktop");
}

TEST(DesktopShell, ListsSubfoldersFirstInFileManagerOrderWithoutIniFiles) {
  std::string d = Folder("list");
  for (const char* f : {"file10.txt", "File2.txt", "desktop.INI", "notes.ini.txt", ".hidden"})
    Touch(d + "/" + f);
  for (const char* f : {"zeta", "Alpha"}) fs::create_directories(d + "/" + f);
  // Links count as what they lead to; one that leads nowhere is no entry.
  fs::create_directory_symlink(d + "/zeta", d + "/link to zeta");
  fs::create_symlink(d + "/File2.txt", d + "/link to file");
  fs::create_symlink(d + "/gone", d + "/broken link");
  std::vector<std::string> expected;
  for (const char* f : {"Alpha", "link to zeta", "zeta", "File2.txt", "file10.txt", "link to file",
                        "notes.ini.txt"})
    expected.push_back(d + "/" + f);
  EXPECT_EQ(desktop::clsDesktopShell().ListFolder(d), expected);
  EXPECT_TRUE(desktop::clsDesktopShell().ListFolder(d + "/missing").empty());
}

TEST(DesktopSignature, ChangesOnAddAndRemoveButNotOnRenameOrFolders) {
  std::string d = Folder("sig");
  desktop::clsDesktopShell shell;
  Touch(d + "/a.txt");
  auto sig = [&] { return desktop::DesktopSignatureOf(shell.ListFolder(d), {}); };
  std::string one = sig();
  EXPECT_FALSE(one.empty());
  fs::create_directories(d + "/sub");
  EXPECT_EQ(sig(), one);
  fs::rename(d + "/a.txt", d + "/b.txt");
  EXPECT_EQ(sig(), one);
  Touch(d + "/b.txt", "new contents");
  EXPECT_EQ(sig(), one);
  usleep(20000);
  Touch(d + "/c.txt");
  std::string two = sig();
  EXPECT_NE(two, one);
  fs::remove(d + "/c.txt");
  EXPECT_EQ(sig(), one);
  Touch(d + "/only.ini");
  EXPECT_EQ(sig(), one);
}

// The canvas's expected pixel where an icon pixel p lies over the background.
std::uint32_t Over(std::uint32_t p, std::uint32_t back) {
  std::uint32_t a = p >> 24, out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    std::uint32_t s = (p >> shift) & 0xFF, b = (back >> shift) & 0xFF;
    out |= ((s * a + b * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

TEST(IconPicture, ShowsTheIconAtTopLeftAndTheCaptionBelow) {
  std::string d = Folder("pic");
  Touch(d + "/report.txt");
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  auto icon = platform::ShellIcon(d + "/report.txt", 32);
  ASSERT_TRUE(icon.has_value()) << "no icon theme icon for a text file";
  ASSERT_EQ(icon->width, 32);
  desktop::ComposeIconPicture(canvas, d + "/report.txt");
  std::string bmp = d + "/icon0.jpg";
  ASSERT_TRUE(canvas.SaveBitmap(bmp));

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(bmp.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << "a bitmap named .jpg decodes";
  ASSERT_EQ(w, 34);
  ASSERT_EQ(h, 52);
  auto at = [&](int x, int y) {
    const unsigned char* p = px + (y * w + x) * 3;
    return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
  };
  int mismatches = 0, iconPixels = 0, captionPixels = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      std::uint32_t want = Over(icon->argb[y * 32 + x], canvas.BackColor());
      std::uint32_t got = at(x, y);
      for (int shift : {16, 8, 0})
        if (std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)) > 2) {
          ++mismatches;
          break;
        }
      iconPixels += got != canvas.BackColor();
    }
  for (int y = 32; y < 46; ++y)
    for (int x = 0; x < 34; ++x) captionPixels += at(x, y) != canvas.BackColor();
  for (int y = 46; y < 52; ++y)
    for (int x = 0; x < 34; ++x) EXPECT_EQ(at(x, y), canvas.BackColor()) << "clipped at 46";
  stbi_image_free(px);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(iconPixels, 50);
  EXPECT_GT(captionPixels, 10);
}

TEST(IconPicture, FolderHasAnIconAndNoCaption) {
  std::string d = Folder("picdir");
  fs::create_directories(d + "/Projects");
  EXPECT_EQ(desktop::CaptionOf(d + "/Projects"), "");
  EXPECT_EQ(desktop::CaptionOf(d + "/a b.tar.gz"), "a b.tar.gz");
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  desktop::ComposeIconPicture(canvas, d + "/Projects");
  platform::Picture img = canvas.Image();
  int captionPixels = 0, iconPixels = 0;
  for (int y = 0; y < 52; ++y)
    for (int x = 0; x < 34; ++x)
      (y < 32 ? iconPixels : captionPixels) += img.argb[y * 34 + x] != canvas.BackColor();
  EXPECT_GT(iconPixels, 50);
  EXPECT_EQ(captionPixels, 0);
}

// A desktop entry that runs a script leaving a marker; mode and folder decide its trust.
std::string Launcher(const std::string& dir, const std::string& marker, mode_t mode) {
  std::string script = dir + "/mark.sh";
  std::ofstream(script) << "#!/bin/sh\ntouch \"" << marker << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  std::string entry = dir + "/run.desktop";
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Run\nExec=" << script << "\n";
  chmod(entry.c_str(), mode);
  return entry;
}

TEST(Launch, OnlyTrustedLaunchersRun) {
  struct Case {
    const char* name;
    mode_t entryMode;
    mode_t folderMode;
    platform::LaunchResult expected;
  } cases[] = {
      {"executable, private folder", 0700, 0755, platform::LaunchResult::Started},
      {"not executable", 0600, 0755, platform::LaunchResult::Untrusted},
      {"writable by others", 0777, 0755, platform::LaunchResult::Untrusted},
      {"in a folder writable by others", 0700, 0777, platform::LaunchResult::Untrusted},
  };
  for (const Case& c : cases) {
    std::string d = Folder("launch");
    std::string marker = d + "/ran";
    std::string entry = Launcher(d, marker, c.entryMode);
    chmod(d.c_str(), c.folderMode);
    EXPECT_EQ(platform::OpenWithDefault(entry), c.expected) << c.name;
    bool ran = testsupport::WaitUntil(c.expected == platform::LaunchResult::Started ? 5000 : 300,
                                      [&] { return fs::exists(marker); });
    EXPECT_EQ(ran, c.expected == platform::LaunchResult::Started) << c.name;
    chmod(d.c_str(), 0755);
  }
}

TEST(Launch, DocumentOpensWithItsDefaultApplicationGettingTheExactPath) {
  std::string d = Folder("open");
  std::string got = S().home + "/opened-with";
  std::string doc = d + "/a b \"q\"; $(touch pwned).txt";
  Touch(doc);
  EXPECT_EQ(platform::OpenWithDefault(doc), platform::LaunchResult::Started);
  ASSERT_TRUE(testsupport::WaitUntil(5000, [&] { return fs::exists(got); }));
  std::string arrived;
  testsupport::WaitUntil(2000, [&] {
    std::ifstream in(got);
    std::getline(in, arrived);
    return arrived == doc;
  });
  EXPECT_EQ(arrived, doc);
  EXPECT_FALSE(fs::exists(d + "/pwned"));
  EXPECT_EQ(platform::OpenWithDefault(d + "/missing.txt"), platform::LaunchResult::Failed);
}

// The user's and the shared desktop folders emptied, for a rebuild test.
struct Desktops {
  std::string user = S().home + "/Desktop", shared = S().home + "/shared";
  std::string app = S().home + "/app";
  Desktops() {
    for (const auto& d : {user, shared, app}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    platform::SetAppPathForTests(app);
  }
  ~Desktops() { platform::SetAppPathForTests(""); }
};

TEST(RebuildIcons, AtMost36ItemsOnTheGridFromTheUsersDesktopFirst) {
  Desktops desk;
  char name[32];
  for (int i = 0; i < 40; ++i) {
    std::snprintf(name, sizeof name, "/entry%02d.txt", i);
    Touch(desk.user + name);
  }
  for (int i = 0; i < 5; ++i) Touch(desk.shared + "/shared" + std::to_string(i) + ".txt");
  entities::clsItems items;
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  std::string signature;
  app::WorldActive = false;
  ASSERT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  EXPECT_FALSE(app::WorldActive) << "put back after the rebuild";
  ASSERT_EQ(items.Count, 36);
  for (int n = 0; n < 36; ++n) {
    std::snprintf(name, sizeof name, "/entry%02d.txt", n);
    EXPECT_EQ(items.Targets[n], desk.user + name);
    EXPECT_EQ(items.Items[n].basePos.x, 190 + 5 * (n % 9)) << n;
    EXPECT_EQ(items.Items[n].basePos.z, 110);
  }
  // The 10th item starts the second row: 5 units higher than the first.
  EXPECT_EQ(items.Items[9].basePos.x, 190);
  EXPECT_FLOAT_EQ(items.Items[9].basePos.y - items.Items[0].basePos.y, 5);
  // Every picture decodes, and the same check again rebuilds nothing.
  int w = 0, h = 0, c = 0;
  unsigned char* px = stbi_load((desk.app + "/3DEngine/Meshes/icon35.jpg").c_str(), &w, &h, &c, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w * 100 + h, 34 * 100 + 52);
  stbi_image_free(px);
  EXPECT_FALSE(fs::exists(desk.app + "/3DEngine/Meshes/icon36.jpg"));
  EXPECT_FALSE(desktop::CheckDesktopIcons(signature, items, canvas));
}

TEST(RebuildIcons, OnlyIniFilesGiveNoItemsAndNoRebuild) {
  Desktops desk;
  Touch(desk.user + "/desktop.ini");
  Touch(desk.shared + "/Desktop.INI");
  entities::clsItems items;
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  std::string signature;
  EXPECT_FALSE(desktop::CheckDesktopIcons(signature, items, canvas));
  EXPECT_EQ(items.Count, 0);
  // A subfolder does not change the signature either, but a rebuild shows it first.
  fs::create_directories(desk.user + "/Projects");
  EXPECT_FALSE(desktop::CheckDesktopIcons(signature, items, canvas));
  Touch(desk.user + "/notes.txt");
  EXPECT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  ASSERT_EQ(items.Count, 2);
  EXPECT_EQ(items.Targets[0], desk.user + "/Projects");
  EXPECT_EQ(items.Targets[1], desk.user + "/notes.txt");
}

}  // namespace
