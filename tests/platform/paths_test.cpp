// Relative paths of the system resolve case-insensitively under the application directory;
// the places files are written, and the user's home.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/paths.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// An application directory of its own with a data folder and a map.
struct AppDir {
  AppDir() {
    char tmpl[] = "/tmp/tarvel-paths-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root + "/3DEngine/Maps");
    std::ofstream(root + "/3DEngine/Maps/Quits.map") << "x";
    platform::SetAppPathForTests(root);
  }
  ~AppDir() {
    platform::SetAppPathForTests("");
    fs::permissions(root, fs::perms::owner_all);
    fs::remove_all(root);
  }
  std::string root;
};

class Paths : public ::testing::Test {
 protected:
  AppDir app;
  const std::string& root = app.root;
};

TEST_F(Paths, ResolvesComponentsIgnoringCase) {
  struct Case {
    const char* relative;
    std::string expected;
  } cases[] = {
      {"\\3DEngine\\Maps\\Quits.map", root + "/3DEngine/Maps/Quits.map"},
      {"\\3DENGINE\\maps\\quits.MAP", root + "/3DEngine/Maps/Quits.map"},
      {"3dengine/Maps/New.map", root + "/3DEngine/Maps/New.map"},  // missing file kept as given
      {"\\3DEngine\\..\\..\\etc\\passwd", ""},                     // never leaves the folder
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ResolveAppPath(c.relative), c.expected) << c.relative;
}

// A file the program writes goes under the application directory only when every folder on
// the way is the user's own and writable by the user alone; else under its XDG folder, which
// must pass the same check, or nowhere.
void CheckWritePlaces() {
  const AppDir app;
  const std::string& root = app.root;
  const std::string xdg = root + "-xdg";
  struct Case {
    const char* name;
    std::function<bool()> arrange;  // false: the case is not one for this user
    std::string snapshot, picture;  // expected paths of Game0.sav and of icon0.jpg
  } cases[] = {
      {"OwnFolders", [] { return true; }, root + "/Game0.sav", root + "/3DEngine/Meshes/icon0.jpg"},
      {"AppDirWritableByOthers",
       [&] {
         fs::permissions(root, fs::perms::others_write, fs::perm_options::add);
         return true;
       },
       xdg + "/tarvel/Game0.sav", xdg + "/tarvel/3DEngine/Meshes/icon0.jpg"},
      {"AppDirWritableByGroup",
       [&] {
         fs::permissions(root, fs::perms::group_write, fs::perm_options::add);
         return true;
       },
       xdg + "/tarvel/Game0.sav", xdg + "/tarvel/3DEngine/Meshes/icon0.jpg"},
      {"DataFolderWritableByOthers",
       [&] {
         fs::create_directories(root + "/3DEngine/Meshes");
         fs::permissions(root + "/3DEngine/Meshes", fs::perms::all);
         return true;
       },
       root + "/Game0.sav", xdg + "/tarvel/3DEngine/Meshes/icon0.jpg"},
      {"AppDirOfAnotherUser", [&] { return testsupport::GiveToOtherUser(root); },
       xdg + "/tarvel/Game0.sav", xdg + "/tarvel/3DEngine/Meshes/icon0.jpg"},
      {"AppDirReadOnly",
       [&] {
         if (geteuid() == 0) return false;  // root writes there all the same
         fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
         return true;
       },
       xdg + "/tarvel/Game0.sav", xdg + "/tarvel/3DEngine/Meshes/icon0.jpg"},
      {"DataFolderReadOnly",
       [&] {
         if (geteuid() == 0) return false;  // root writes there all the same
         fs::create_directories(root + "/3DEngine/Meshes");
         fs::permissions(root + "/3DEngine/Meshes", fs::perms::owner_read | fs::perms::owner_exec);
         return true;
       },
       root + "/Game0.sav", xdg + "/tarvel/3DEngine/Meshes/icon0.jpg"},
      {"XdgFolderWritableByOthersToo",
       [&] {
         fs::permissions(root, fs::perms::others_write, fs::perm_options::add);
         fs::create_directories(xdg);
         fs::permissions(xdg, fs::perms::all);
         return true;
       },
       "", ""},
      {"XdgFolderOfAnotherUser",
       [&] {
         fs::permissions(root, fs::perms::others_write, fs::perm_options::add);
         fs::create_directories(xdg);
         return testsupport::GiveToOtherUser(xdg);
       },
       "", ""},
  };
  setenv("XDG_STATE_HOME", xdg.c_str(), 1);
  setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.arrange()) {
      EXPECT_EQ(platform::WritablePath("Game0.sav", platform::WriteArea::State), c.snapshot);
      EXPECT_EQ(platform::WritablePath("3DEngine\\Meshes\\icon0.jpg", platform::WriteArea::Cache),
                c.picture);
      // The folders made for the user alone are private.
      if (c.snapshot.rfind(xdg, 0) == 0) {
        struct stat st {};
        ASSERT_EQ(stat((xdg + "/tarvel").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
      }
    }
    // Back to an own application directory and no XDG folder for the next case.
    for (const std::string& d : {root, xdg})
      if (fs::exists(d)) {
        ASSERT_EQ(chown(d.c_str(), geteuid(), getegid()), 0);
      }
    fs::permissions(root, fs::perms::owner_all);
    if (fs::exists(root + "/3DEngine/Meshes"))
      fs::permissions(root + "/3DEngine/Meshes", fs::perms::owner_all);
    fs::remove_all(root + "/3DEngine/Meshes");
    fs::remove_all(xdg);
  }
  unsetenv("XDG_STATE_HOME");
  unsetenv("XDG_CACHE_HOME");
}

// As root (who may write anywhere: only the owner rule keeps another user's folder out) and as
// an unprivileged user (for whom a read-only folder is one).
TEST(WritePlaces, OnlyWhereNoOneElseCanPlantNames) {
  CheckWritePlaces();
  if (geteuid() == 0) {
    EXPECT_TRUE(testsupport::RunAsUnprivilegedUser(CheckWritePlaces)) << "as an unprivileged user";
  }
}

// Without an absolute HOME the home comes from the password database, never a shared folder.
TEST(HomeDir, FromHomeElseThePasswordDatabase) {
  const char* saved = std::getenv("HOME");
  const std::string before = saved != nullptr ? saved : "";
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(platform::HomeDir(), "/home/someone");
  for (const char* home : {"", "relative/home", static_cast<const char*>(nullptr)}) {
    if (home != nullptr)
      setenv("HOME", home, 1);
    else
      unsetenv("HOME");
    EXPECT_EQ(platform::HomeDir(), entry->pw_dir) << (home != nullptr ? home : "unset");
  }
  if (saved != nullptr)
    setenv("HOME", before.c_str(), 1);
  else
    unsetenv("HOME");
}

// The settings file: under an absolute $XDG_CONFIG_HOME, else under ~/.config (a relative or
// empty one is no base folder, as the base directory rules say).
TEST(SettingsFile, UnderTheConfigFolderElseUnderDotConfigInTheHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string before = saved != nullptr ? saved : "";
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome != nullptr ? savedHome : "";
  setenv("HOME", "/home/someone", 1);
  struct Case {
    const char* config;  // nullptr: unset
    const char* path;
  } cases[] = {
      {"/elsewhere/conf", "/elsewhere/conf/tarvel/tarvel.conf"},
      {nullptr, "/home/someone/.config/tarvel/tarvel.conf"},
      {"", "/home/someone/.config/tarvel/tarvel.conf"},
      {"conf", "/home/someone/.config/tarvel/tarvel.conf"},
      {"./conf", "/home/someone/.config/tarvel/tarvel.conf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config != nullptr ? c.config : "unset");
    if (c.config != nullptr)
      setenv("XDG_CONFIG_HOME", c.config, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::SettingsFilePath(), c.path);
  }
  if (saved != nullptr)
    setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (savedHome != nullptr)
    setenv("HOME", home.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
