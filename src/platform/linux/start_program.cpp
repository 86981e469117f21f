// Starting a program with posix_spawn in a session of its own, so that it outlives us; the
// message loop reaps each one once it has ended, so that none stays behind as a zombie while
// we run.
#include "platform/start_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/loop.h"

extern char** environ;

namespace platform {

namespace {

// Started programs not yet reaped.
std::vector<pid_t>& Unreaped() {
  static auto* pids = new std::vector<pid_t>;
  return *pids;
}

// Waits, without blocking, for every started program that has ended (or is gone).
void ReapEnded() {
  std::erase_if(Unreaped(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool StartProgram(const std::string& path, const std::vector<std::string>& args) {
  static const bool pumped = [] {
    AddLoopPump(ReapEnded);
    return true;
  }();
  (void)pumped;
  ReapEnded();
  if (path.empty() || access(path.c_str(), X_OK) != 0) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc == 0) Unreaped().push_back(pid);
  return rc == 0;
}

}  // namespace platform
