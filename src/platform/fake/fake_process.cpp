// The in-memory process and shell.
#include "platform/fake/fake_process.h"

#include <cerrno>

#include "platform/fake/fake_log.h"
#include "platform/services.h"

namespace platform::fake {

FakeProcess::FakeProcess() {
  UseService(&Services::process, this);
}
FakeProcess::~FakeProcess() {
  UseService(&Services::process, nullptr);
}

void FakeProcess::ExitProcess(unsigned exitCode) {
  exits.push_back(exitCode);
  Record("ExitProcess " + std::to_string(exitCode));
}

FakeShell::FakeShell() {
  UseService(&Services::shell, this);
}
FakeShell::~FakeShell() {
  UseService(&Services::shell, nullptr);
}

std::intptr_t FakeShell::ShellExecuteA(HWND, const std::string& operation, const std::string& file,
                                       const std::string& parameters, const std::string& directory,
                                       int showCmd) {
  calls.push_back(ShellCall{operation, file, parameters, directory, showCmd});
  Record("ShellExecuteA " + operation + " " + parameters);
  if (result <= 32) errno = error;
  return result;
}

}  // namespace platform::fake
