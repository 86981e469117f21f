// The generator makes the same bytes every time: a second run into a fresh folder gives
// files identical to the build's data folder.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace contenttest;

TEST(Generator, SecondRunGivesByteIdenticalFiles) {
  fs::path out = fs::temp_directory_path() / ("tarvel-content-" + std::to_string(getpid()));
  fs::remove_all(out);
  std::string cmd = std::string("'") + TARVEL_CONTENT_TOOL + "' '" + TARVEL_SOURCE_DIR +
                    "/assets' '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    ++files;
    fs::path rel = fs::relative(e.path(), out);
    EXPECT_EQ(ReadBytes(e.path()), ReadBytes(fs::path(DataDir()) / rel)) << rel;
  }
  EXPECT_GE(files, 45);
  fs::remove_all(out);
}

TEST(Generator, RefusesAFaultySourceWithItsLine) {
  fs::path dir = fs::temp_directory_path() / ("tarvel-assets-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::copy(fs::path(TARVEL_SOURCE_DIR) / "assets", dir, fs::copy_options::recursive);
  {
    std::ofstream geo(dir / "maps/quits.geo", std::ios::app);
    geo << "sector clockwise\n height 0 2\n faces 1 1\n walls 1\n"
           " point 0 0\n point 0 10\n point 10 10\n point 10 0\nend\n";
  }
  std::string cmd = std::string("'") + TARVEL_CONTENT_TOOL + "' '" + dir.string() + "' '" +
                    (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  auto err = ReadBytes(dir / "err");
  std::string text(err.begin(), err.end());
  EXPECT_NE(text.find("quits.geo:"), std::string::npos) << text;
  EXPECT_NE(text.find("not counter-clockwise"), std::string::npos) << text;
  fs::remove_all(dir);
}

}  // namespace
