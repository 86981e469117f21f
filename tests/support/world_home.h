// The user's side of a whole-program test: a temporary home with a desktop folder and the XDG
// folders under it, an application directory (with the built program, for a process of its
// own), and the stand-ins the tests watch (a default application for text files and a
// context-menu sibling that write down what they were given). WorldHome makes it the home of this
// process, with the shipped data folder, for the tests that run the program in their own process.
// Removed on destruction.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace testsupport {

class Home {
 public:
  explicit Home(const std::string& name) {
    std::string tmpl = "/tmp/tarvel-" + name + "-XXXXXX";
    root = mkdtemp(tmpl.data());
    home = root + "/home";
    app = root + "/app";
    for (const char* d : {"/Desktop", "/data/applications", "/config"})
      std::filesystem::create_directories(home + d);
    std::filesystem::create_directories(app);
  }
  ~Home() {
    std::error_code ec;
    if (!kept_) std::filesystem::remove_all(root, ec);
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;

  // What a program started in this home gets in its environment: the home, its XDG folders,
  // silent audio, no desktop settings or accessibility services of the machine's.
  std::vector<std::string> Environment() const {
    return {"HOME=" + home,
            "XDG_CONFIG_HOME=" + home + "/config",
            "XDG_DATA_HOME=" + home + "/data",
            "XDG_CACHE_HOME=" + home + "/cache",
            "XDG_STATE_HOME=" + home + "/state",
            "SDL_AUDIODRIVER=dummy",
            "GSETTINGS_BACKEND=memory",
            "NO_AT_BRIDGE=1"};
  }

  // app/3DEngine stands for the shipped data folder.
  void LinkShippedWorld() const {
    std::filesystem::create_directory_symlink(TARVEL_BIN_DIR "/3DEngine", app + "/3DEngine");
  }
  // The built program as app/tarvel, for tests that start it as a process of its own.
  void CopyProgram() const {
    std::filesystem::copy_file(TARVEL_BIN_DIR "/tarvel", app + "/tarvel");
  }
  // Not the user's first start: no hint on the console (its fading would keep the picture
  // from settling).
  void NotFirstStart() const {
    std::filesystem::create_directories(home + "/state/tarvel");
    std::ofstream(home + "/state/tarvel/hint-shown") << "shown\n";
  }
  // The default application for text files writes the path it was asked to open to
  // root/opened.
  void RecordTextOpener() const {
    RecordingScript(root + "/opener.sh", root + "/opened");
    std::ofstream(home + "/data/applications/test-opener.desktop")
        << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << root
        << "/opener.sh %f\nMimeType=text/plain;\n";
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\ntext/plain=test-opener.desktop\n";
  }
  // The context-menu sibling beside the program writes the path it was given to root/menu.
  void RecordContextMenu() const { RecordingScript(app + "/TarvelContextMenu", root + "/menu"); }
  // count text files on the desktop, "<stem>0.txt", "<stem>1.txt", ...: nine fill the icon
  // wall's first row, its fifth box straight ahead of the start.
  void DesktopNotes(int count, const std::string& stem = "notes ") const {
    for (int i = 0; i < count; ++i)
      std::ofstream(home + "/Desktop/" + stem + std::to_string(i) + ".txt") << "notes\n";
  }
  // The first line of a file the stand-ins wrote (root/opened, root/menu); empty while none.
  std::string Recorded(const std::string& name) const {
    std::ifstream in(root + "/" + name);
    std::string line;
    std::getline(in, line);
    return line;
  }

  // Leaves the folder in place when the test lets it go, for a look at what a failure left.
  void Keep() { kept_ = true; }

  // A shell script at path that writes its first argument and a newline to record.
  static void RecordingScript(const std::string& path, const std::string& record) {
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << record << "\"\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  std::string root, home, app;

 private:
  bool kept_ = false;
};

// A Home made this process's own, with the shipped data folder in its application directory.
class WorldHome : public Home {
 public:
  explicit WorldHome(const std::string& name) : Home(name) {
    LinkShippedWorld();
    for (const std::string& entry : Environment()) {
      const auto eq = entry.find('=');
      setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    platform::SetAppPathForTests(app);
  }
  ~WorldHome() { platform::SetAppPathForTests(""); }
};

}  // namespace testsupport
