// The whole program in a test's own process: a temporary home with a desktop folder and an
// application directory holding the shipped data folder, made this process's HOME, XDG
// folders and application path, with silent audio; removed on destruction.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace testsupport {

class WorldHome {
 public:
  explicit WorldHome(const std::string& name) {
    std::string tmpl = "/tmp/tarvel-" + name + "-XXXXXX";
    root = mkdtemp(tmpl.data());
    home = root + "/home";
    app = root + "/app";
    std::filesystem::create_directories(home + "/Desktop");
    std::filesystem::create_directories(app);
    std::filesystem::create_directory_symlink(TARVEL_BIN_DIR "/3DEngine", app + "/3DEngine");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SetAppPathForTests(app);
  }
  ~WorldHome() {
    platform::SetAppPathForTests("");
    std::filesystem::remove_all(root);
  }
  WorldHome(const WorldHome&) = delete;
  WorldHome& operator=(const WorldHome&) = delete;

  std::string root, home, app;
};

}  // namespace testsupport
