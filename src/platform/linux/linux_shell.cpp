// ShellExecuteA on linux. "runas" replaces the process image with the given executable and
// its one parameter (execv: same process, same user, no privilege change); the other verbs
// (the default action on files) are not provided yet.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/linux/linux_backends.h"

namespace platform {

namespace {

class LinuxShellBackend final : public ShellBackend {
 public:
  std::intptr_t ShellExecuteA(HWND, const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              int) override {
    if (operation != "runas") return SE_ERR_NOASSOC;
    if (!directory.empty() && chdir(directory.c_str()) != 0) return SE_ERR_FNF;
    std::string program = file;
    std::string argument = parameters;
    std::vector<char*> argv{program.data()};
    if (!argument.empty()) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(program.c_str(), argv.data());
    return SE_ERR_FNF;  // only reached when the executable could not be started
  }
};

}  // namespace

ShellBackend& LinuxShell() {
  static auto* backend = new LinuxShellBackend;
  return *backend;
}

}  // namespace platform
