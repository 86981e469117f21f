// Child processes for whole-program tests: started with an argument vector and extra
// environment, waited for with a limit, killed when the handle goes.
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class Process {
 public:
  // Starts argv[0] (a path) with the current environment plus env ("NAME=value" entries);
  // its standard error goes to the file stderrPath, its standard output to stdoutPath, when
  // they are given.
  Process(std::vector<std::string> argv, std::vector<std::string> env = {},
          const std::string& stderrPath = "", const std::string& stdoutPath = "");
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The exit status once the process ended within timeoutMs, else nullopt (still running).
  // A process ended by a signal gives 128 + the signal number.
  std::optional<int> Wait(int timeoutMs);
  bool Running();
  void Kill();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// How long whole-program tests wait for a state (a window mapped, a file written, an event
// delivered, a program ended): generous, since each wait ends as soon as its state holds and
// a machine running the suite may be loaded many times over. A program's first window may
// take twice as long.
constexpr int kStateMs = 30000;

// Polls pred every 20 ms until it holds or timeoutMs passes; returns its last value.
bool WaitUntil(int timeoutMs, const std::function<bool()>& pred);

}  // namespace testsupport
