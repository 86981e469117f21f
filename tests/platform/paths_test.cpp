// Relative paths of the system resolve case-insensitively under the application directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvel-paths-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root + "/3DEngine/Maps");
    std::ofstream(root + "/3DEngine/Maps/Quits.map") << "x";
    platform::SetAppPathForTests(root);
  }
  void TearDown() override {
    platform::SetAppPathForTests("");
    fs::permissions(root, fs::perms::owner_all);
    fs::remove_all(root);
  }
  std::string root;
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

TEST_F(Paths, WritesUnderAppDirOrFallsBackToXdgFolders) {
  EXPECT_EQ(platform::WritablePath("Game0.sav", platform::WriteArea::State), root + "/Game0.sav");
  if (geteuid() == 0) return;  // root writes anywhere: the fallback shows only for a user
  fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
  setenv("XDG_STATE_HOME", (root + "-state").c_str(), 1);
  EXPECT_EQ(platform::WritablePath("Game0.sav", platform::WriteArea::State),
            root + "-state/tarvel/Game0.sav");
  fs::remove_all(root + "-state");
  unsetenv("XDG_STATE_HOME");
}

}  // namespace
