// The running process: its command line (the arguments only), the executable's name, the
// current directory, and ending the process. Back ends: linux (argv, /proc/self/exe, _exit)
// and fake (platform/fake/fake_process.h).
#pragma once
#include <string>

namespace platform {

class ProcessBackend {
 public:
  virtual ~ProcessBackend() = default;
  virtual std::string CommandLine() = 0;
  virtual std::string ExeName() = 0;
  virtual std::string CurDir() = 0;
  virtual void ExitProcess(unsigned exitCode) = 0;
};

ProcessBackend& Process();

// Records the process's arguments (from main); argv[0] is the executable and not part of the
// command line.
void SetCommandLineArgs(int argc, const char* const* argv);
// The arguments after the executable, joined with single blanks ("" when there are none).
std::string CommandLine();
// The executable's file name without its folder (App.EXEName).
std::string ExeName();
// The current working directory.
std::string CurDir();
// Ends the process at once with that status; nothing after it runs (the fake records it and
// returns).
void ExitProcess(unsigned exitCode);

}  // namespace platform
