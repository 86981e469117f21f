// Files the program writes replace whatever was planted at their names and never write through
// it: the replacing itself, and the icon picture writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/file_replace.h"
#include "platform/picture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Replace : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvel-replace-XXXXXX";
    root = mkdtemp(tmpl);
    victim = root + "/victim";
    fs::create_directories(root + "/folder");
    std::ofstream(victim) << "someone else's file";
  }
  void TearDown() override { fs::remove_all(root); }

  // The folder holds only the given names (no new file left behind).
  void ExpectOnly(std::vector<std::string> names) const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(root + "/folder"))
      found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
  }

  std::string root, victim;
};

TEST_F(Replace, ReplacesWhatWasPlantedAtTheNameAndNeverWritesThroughIt) {
  const std::string name = root + "/folder/icon0.jpg";
  struct Case {
    const char* planted;
    std::function<void()> plant;
  } cases[] = {
      {"nothing", [] {}},
      {"a link to another's file", [&] { fs::create_symlink(victim, name); }},
      {"a dangling link", [&] { fs::create_symlink(root + "/created-through-link", name); }},
      {"a hard link to another's file", [&] { fs::create_hard_link(victim, name); }},
      {"a longer file", [&] { std::ofstream(name) << std::string(500, 'x'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planted);
    c.plant();
    ASSERT_TRUE(platform::ReplaceFile(name, "new", 3, 0600));
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(ReadAll(name), "new");
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(victim), "someone else's file");
    EXPECT_FALSE(fs::exists(root + "/created-through-link"));
    ExpectOnly({"icon0.jpg"});
    fs::remove(name);
  }
}

TEST_F(Replace, FailureLeavesTheNameAsItWasAndNoNewFile) {
  fs::create_directories(root + "/folder/taken");
  std::ofstream(root + "/folder/taken/inside") << "kept";
  EXPECT_FALSE(platform::ReplaceFile(root + "/folder/taken", "new", 3, 0600));
  EXPECT_EQ(ReadAll(root + "/folder/taken/inside"), "kept");
  ExpectOnly({"taken"});
  EXPECT_FALSE(platform::ReplaceFile(root + "/missing/file", "new", 3, 0600));
}

TEST_F(Replace, IconPictureReplacesAPlantedLink) {
  const std::string picture = root + "/folder/icon0.jpg";
  fs::create_symlink(victim, picture);
  platform::PictureBox canvas(34, 52);
  ASSERT_TRUE(canvas.SaveBitmap(picture));
  EXPECT_EQ(ReadAll(victim), "someone else's file");
  EXPECT_FALSE(fs::is_symlink(picture));
  EXPECT_EQ(ReadAll(picture).substr(0, 2), "BM");
  ExpectOnly({"icon0.jpg"});
}

}  // namespace
