// Fuzz target of a desktop entry's icon and caption: any bytes as a trusted launcher give its
// box's picture (the icon its Icon= names, found in the icon theme or read from its path within
// the limits of every picture, and its Name= drawn as the caption), never a crash, a hang or a
// leak. GTK's icon theme needs a display: the target starts a private Xvfb of its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/modDesktopIcons.h"
#include "input_file.h"
#include "platform/picture.h"

namespace {

// Xvfb on the display number it picks itself, for as long as the fuzzer runs.
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1), dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "320x240x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    if (pid_ < 0 || read(fds[0], number, sizeof number - 1) <= 0) std::abort();
    close(fds[0]);
    setenv("DISPLAY", (":" + std::to_string(std::atoi(number))).c_str(), 1);
  }
  ~PrivateXServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PrivateXServer x;
  static const std::string folder = [] {
    const std::string dir = fuzzsupport::Folder() + "/Desktop";
    std::filesystem::create_directories(dir);
    chmod(dir.c_str(), 0700);
    return dir;
  }();
  static platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  const std::string path = fuzzsupport::WriteInput("Desktop/entry.desktop", data, size);
  chmod(path.c_str(), 0700);  // a trusted launcher: its own icon and name are used
  desktop::ComposeIconPicture(canvas, path);
  return 0;
}
