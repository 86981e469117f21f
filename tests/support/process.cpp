// Child processes for whole-program tests.
#include "support/process.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "support/spawn.h"

namespace testsupport {

Process::Process(std::vector<std::string> argv, std::vector<std::string> env,
                 const std::string& stderrPath, const std::string& stdoutPath)
    : pid_(SpawnTied(argv, EnvironmentWith(env), SpawnOutput{stdoutPath, stderrPath})) {}

Process::~Process() {
  Kill();
}

std::optional<int> Process::Wait(int timeoutMs) {
  if (status_ || pid_ <= 0) return status_;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) {
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      return status_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

bool Process::Running() {
  return pid_ > 0 && !Wait(0);
}

void Process::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  Wait(5000);
}

bool WaitUntil(int timeoutMs, const std::function<bool()>& pred) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return pred();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace testsupport
