// An in-memory process for unit tests: a command line the test sets, and ExitProcess and
// ShellExecuteA recorded instead of done.
#pragma once
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/shell.h"

namespace platform::fake {

class FakeProcess final : public ProcessBackend {
 public:
  // Installs itself as the process back end for its lifetime.
  FakeProcess();
  ~FakeProcess() override;
  FakeProcess(const FakeProcess&) = delete;
  FakeProcess& operator=(const FakeProcess&) = delete;

  std::string commandLine;
  std::string exeName = "tarvel";
  std::string curDir = "/home/user";
  // Every ExitProcess call, in order.
  std::vector<unsigned> exits;

  std::string CommandLine() override { return commandLine; }
  std::string ExeName() override { return exeName; }
  std::string CurDir() override { return curDir; }
  void ExitProcess(unsigned exitCode) override;
};

struct ShellCall {
  std::string operation, file, parameters, directory;
  int showCmd = 0;
};

class FakeShell final : public ShellBackend {
 public:
  // Installs itself as the shell back end for its lifetime.
  FakeShell();
  ~FakeShell() override;
  FakeShell(const FakeShell&) = delete;
  FakeShell& operator=(const FakeShell&) = delete;

  std::vector<ShellCall> calls;
  std::intptr_t result = 42;
  // errno as a call that fails (result 32 or below) leaves it.
  int error = 0;

  std::intptr_t ShellExecuteA(HWND owner, const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              int showCmd) override;
};

}  // namespace platform::fake
