// The running process on linux: the arguments main received, the executable's name from
// /proc/self/exe, the current directory, and ending at once with _exit.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/linux/linux_backends.h"

namespace platform {

namespace {

std::string& Arguments() {
  static auto* args = new std::string;
  return *args;
}

class LinuxProcessBackend final : public ProcessBackend {
 public:
  std::string CommandLine() override { return Arguments(); }

  std::string ExeName() override {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.filename().string();
  }

  std::string CurDir() override {
    std::error_code ec;
    auto dir = std::filesystem::current_path(ec);
    return ec ? std::string(".") : dir.string();
  }

  // Like the original: no destructors and no clean-up handlers run, only buffered output is
  // written.
  void ExitProcess(unsigned exitCode) override {
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
  }
};

}  // namespace

void SetCommandLineArgs(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  Arguments() = joined;
}

ProcessBackend& LinuxProcess() {
  static auto* backend = new LinuxProcessBackend;
  return *backend;
}

}  // namespace platform
