// Installation: cmake --install lays out the program and its siblings, the data folder with the
// shaders under share/tarvel (linked from the program's folder), the bin/tarvel link, the menu
// entry with the program's icon and the manual page under the prefix; the installed program
// runs from any working directory, shows the shared desktop folder under the prefix and, where
// its own folder is not writable, writes its icon pictures and snapshots under the user's
// cache and state folders and shows the boxes with those pictures.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros (Bool, None) clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/uinput/uinput_device.h"
#include "support/process.h"
#include "support/xclient.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

// An unprivileged user for the case where the tests run as root (root may write anywhere).
constexpr const char* kNobody = "65534";

// The top row of the icon wall seen from the start (the band from 55 to 130 of 800 rows,
// 200 to 1080 of 1280 columns): its boxes' light faces and the dark writing of their captions.
struct BoxRow {
  int face = 0, ink = 0;
  bool Textured() const { return face > 3000 && ink > 40; }
};
BoxRow TopBoxRow(const std::string& display, const std::string& path) {
  BoxRow row;
  int w = 0, h = 0, n = 0;
  if (!testsupport::Screenshot(display, path)) return row;
  unsigned char* rgb = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (rgb == nullptr) return row;
  for (int y = h * 55 / 800; y < h * 130 / 800; ++y)
    for (int x = w * 200 / 1280; x < w * 1080 / 1280; ++x) {
      const unsigned char* p = rgb + (static_cast<std::size_t>(y) * w + x) * 3;
      const int r = p[0], g = p[1], b = p[2];
      // A face: light and warm under the sun; the sky behind is bluer.
      if (std::min({r, g, b}) >= 185 && r >= b) ++row.face;
      // Caption text: dark on the face, and not blue.
      if (r + g + b <= 360 && r >= b) ++row.ink;
    }
  stbi_image_free(rgb);
  return row;
}

std::string TempDir(const char* pattern) {
  std::string tmpl = std::string("/tmp/") + pattern + "-XXXXXX";
  const std::string dir = mkdtemp(tmpl.data());
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  return dir;
}

class Install : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix = TempDir("tarvel-install");
    const std::string build = fs::path(TARVEL_BIN_DIR).parent_path().string();
    const std::string command =
        "cmake --install '" + build + "' --prefix '" + prefix + "' > /dev/null 2>&1";
    installed = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(prefix); }

  void SetUp() override { ASSERT_TRUE(installed) << "cmake --install into " << prefix; }

  static std::string Lib() { return prefix + "/lib/tarvel"; }

  static inline std::string prefix;
  static inline bool installed = false;
};

TEST_F(Install, LaysOutTheProgramItsDataALinkAMenuEntryWithItsIconAndAManualPage) {
  for (const char* file : {"tarvel", "TarvelContextMenu", "TarvelWallpaper"})
    EXPECT_EQ(access((Lib() + "/" + file).c_str(), X_OK), 0) << file;
  // The data folder under share/tarvel, linked from the program's folder.
  const std::string data = prefix + "/share/tarvel/3DEngine";
  for (const char* file :
       {"Maps/Quits.map", "ShaderCompiler/Out/Map.vsh.shader", "Meshes/medkit.mesh"})
    EXPECT_TRUE(fs::exists(data + "/" + file)) << file;
  ASSERT_TRUE(fs::is_symlink(Lib() + "/3DEngine"));
  EXPECT_TRUE(fs::equivalent(Lib() + "/3DEngine", data));
  ASSERT_TRUE(fs::is_symlink(prefix + "/bin/tarvel"));
  EXPECT_EQ(fs::read_symlink(prefix + "/bin/tarvel"), "../lib/tarvel/tarvel");
  EXPECT_TRUE(fs::equivalent(prefix + "/bin/tarvel", Lib() + "/tarvel"));
  EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/scalable/apps/tarvel.svg"));
  EXPECT_TRUE(fs::exists(prefix + "/share/man/man6/tarvel.6"));
  // The udev rule for the gamepad's input device is the one the program's advice names.
  std::ifstream rule(prefix + "/lib/udev/rules.d/60-tarvel-uinput.rules");
  const std::string rules{std::istreambuf_iterator<char>(rule), {}};
  EXPECT_NE(rules.find(std::string(platform::uinput::kUdevRule) + "\n"), std::string::npos)
      << rules;
  // The menu entry passes the validator without a word, not even a hint.
  const std::string entry = prefix + "/share/applications/tarvel.desktop";
  ASSERT_TRUE(fs::exists(entry));
  const std::string report = prefix + "/validate.txt";
  EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' > '" + report + "' 2>&1").c_str()),
            0);
  EXPECT_EQ(fs::file_size(report), 0u);
}

TEST_F(Install, RunsFromAnyFolderAndWritesIntoTheUsersFoldersWhenItsOwnIsReadOnly) {
  testsupport::XServer x(true, 1280, 800);
  ASSERT_TRUE(x.Ok());
  const std::string root = TempDir("tarvel-installed-run");
  const std::string home = root + "/home", cache = root + "/cache", state = root + "/state";
  fs::create_directories(home + "/Desktop");
  // A full icon wall north of the start, four rows of nine boxes: 35 of the user's entries...
  for (int i = 0; i < 35; ++i)
    std::ofstream(home + "/Desktop/notes" + std::to_string(i) + ".txt") << "a document\n";
  // ...and one of the desktop folder shared by all users, which lies under the prefix.
  const std::string shared = prefix + "/share/tarvel/Desktop";
  fs::create_directories(shared);
  std::ofstream(shared + "/shared.txt") << "a document for everyone\n";
  // The leak checker's suppressions, where the other user can read them.
  fs::copy_file(TARVEL_LSAN_SUPPRESSIONS, root + "/lsan.supp");

  // As root the program runs as an unprivileged user (the installed folder is root's, read-only
  // to others); otherwise the installed folder is made read-only.
  std::vector<std::string> argv = {prefix + "/bin/tarvel"};
  if (geteuid() == 0) {
    ASSERT_EQ(std::system(
                  ("chown -R " + std::string(kNobody) + ":" + kNobody + " '" + root + "'").c_str()),
              0);
    argv.insert(argv.begin(), {"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                               std::string("--regid=") + kNobody, "--clear-groups"});
  } else {
    fs::permissions(Lib(), fs::perms::owner_write, fs::perm_options::remove);
  }
  std::vector<std::string> env = {
      "DISPLAY=" + x.Display(),
      "HOME=" + home,
      "XDG_DATA_HOME=" + home + "/data",
      "XDG_CONFIG_HOME=" + home + "/config",
      "XDG_CACHE_HOME=" + cache,
      "XDG_STATE_HOME=" + state,
      "SDL_AUDIODRIVER=dummy",
      "GSETTINGS_BACKEND=memory",
      "NO_AT_BRIDGE=1",
      "LSAN_OPTIONS=suppressions=" + root + "/lsan.supp:print_suppressions=0"};
  // The other sanitizer options as the tests have them.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);

  // Started from the root folder, far from the program's own.
  const fs::path here = fs::current_path();
  fs::current_path("/");
  testsupport::Process program(argv, env);
  fs::current_path(here);
  ASSERT_TRUE(program.Started());

  const std::string icon = cache + "/tarvel/3DEngine/Meshes/icon0.jpg";
  const std::string sharedIcon = cache + "/tarvel/3DEngine/Meshes/icon35.jpg";
  const std::string snapshot = state + "/tarvel/Game0.sav";
  EXPECT_TRUE(testsupport::WaitUntil(60000, [&] {
    return !program.Running() ||
           (fs::exists(icon) && fs::exists(sharedIcon) && fs::exists(snapshot));
  })) << "no icon pictures of both desktop folders or no snapshot in the user's folders";
  ASSERT_TRUE(program.Running());
  testsupport::XClient client(x.Display());
  EXPECT_NE(client.WaitForWindow("Tarvel", "", testsupport::kStateMs), 0u) << "no world window";
  // The boxes show the pictures written for their entries: light faces with their captions.
  const std::string shot = root + "/shot.png";
  BoxRow row;
  EXPECT_TRUE(testsupport::WaitUntil(30000,
                                     [&] {
                                       row = TopBoxRow(x.Display(), shot);
                                       return row.Textured();
                                     }))
      << row.face << " face and " << row.ink << " caption pixels in the top row of boxes";
  EXPECT_GT(fs::file_size(icon), 0u);
  for (const char* written : {"Game0.sav", "3DEngine/Meshes/icon0.jpg"})
    EXPECT_FALSE(fs::exists(Lib() + "/" + written)) << written;

  kill(program.Pid(), SIGTERM);
  EXPECT_EQ(program.Wait(testsupport::kStateMs), std::optional<int>(0));
  EXPECT_FALSE(fs::exists(snapshot));
  fs::permissions(Lib(), fs::perms::owner_write, fs::perm_options::add);
  fs::remove_all(root);
  fs::remove_all(shared);
}

}  // namespace
