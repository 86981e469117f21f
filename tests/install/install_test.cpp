// Installation: cmake --install lays out the program, its siblings, the data folder with the
// shaders, the bin/tarvel link and the menu entry under the prefix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(Install, LaysOutTheProgramBesideItsDataWithALinkAndAMenuEntry) {
  char tmpl[] = "/tmp/tarvel-install-XXXXXX";
  const std::string prefix = mkdtemp(tmpl);
  const std::string build = fs::path(TARVEL_BIN_DIR).parent_path().string();
  const std::string command =
      "cmake --install '" + build + "' --prefix '" + prefix + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string lib = prefix + "/lib/tarvel";
  for (const char* file : {"tarvel", "TarvelContextMenu", "TarvelWallpaper"})
    EXPECT_EQ(access((lib + "/" + file).c_str(), X_OK), 0) << file;
  for (const char* file : {"3DEngine/Maps/Quits.map", "3DEngine/ShaderCompiler/Out/Map.vsh.shader",
                           "3DEngine/Meshes/medkit.mesh"})
    EXPECT_TRUE(fs::exists(lib + "/" + file)) << file;
  ASSERT_TRUE(fs::is_symlink(prefix + "/bin/tarvel"));
  EXPECT_EQ(fs::read_symlink(prefix + "/bin/tarvel"), "../lib/tarvel/tarvel");
  EXPECT_TRUE(fs::equivalent(prefix + "/bin/tarvel", lib + "/tarvel"));
  EXPECT_TRUE(fs::exists(prefix + "/share/applications/tarvel.desktop"));
  fs::remove_all(prefix);
}

}  // namespace
