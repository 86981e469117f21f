// ShellExecuteA on linux. "runas" replaces the process image with the given executable and
// its one parameter (execv: same process, same user, no privilege change); the default verb
// starts a program with one argument or opens a file through GIO.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/launch.h"
#include "platform/linux/linux_backends.h"
#include "platform/start_program.h"

namespace platform {

namespace {

// The program file names: as given, or without a trailing ".exe".
std::string ProgramFile(const std::string& file) {
  if (access(file.c_str(), X_OK) == 0) return file;
  if (file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".exe") == 0)
    return file.substr(0, file.size() - 4);
  return file;
}

// One argument: the text between enclosing double quotes, or the text as it is.
std::string OneArgument(const std::string& parameters) {
  if (parameters.size() >= 2 && parameters.front() == '"' && parameters.back() == '"')
    return parameters.substr(1, parameters.size() - 2);
  return parameters;
}

std::intptr_t DefaultVerb(const std::string& file, const std::string& parameters) {
  if (!parameters.empty())
    return StartProgram(ProgramFile(file), {OneArgument(parameters)}) ? SE_OK : SE_ERR_FNF;
  switch (OpenWithDefault(file)) {
    case LaunchResult::Started:
      return SE_OK;
    case LaunchResult::Untrusted:
      return SE_ERR_ACCESSDENIED;
    case LaunchResult::Missing:
      return SE_ERR_FNF;
    case LaunchResult::NoApplication:
      return SE_ERR_NOASSOC;
    case LaunchResult::Failed:
      break;
  }
  return SE_ERR_ASSOCINCOMPLETE;
}

class LinuxShellBackend final : public ShellBackend {
 public:
  std::intptr_t ShellExecuteA(HWND, const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              int) override {
    if (operation.empty() || strcasecmp(operation.c_str(), "open") == 0)
      return DefaultVerb(file, parameters);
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
