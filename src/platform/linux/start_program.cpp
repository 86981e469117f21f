// Starting a program with posix_spawn in a session of its own, so that it outlives us; the
// message loop reaps each one once it has ended, so that none stays behind as a zombie while
// we run. Until then its pid stays its own (an unreaped child's pid is never given to another
// process), and a pidfd opened right after the spawn signals it and nothing else.
#include "platform/start_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/loop.h"

extern char** environ;

namespace platform {

namespace {

// A started program not yet reaped, with its pidfd (-1 where the kernel gave none).
struct Unreaped {
  pid_t pid;
  int pidfd;
};

std::vector<Unreaped>& Started() {
  static auto* started = new std::vector<Unreaped>;
  return *started;
}

// Waits, without blocking, for every started program that has ended (or is gone).
void ReapEnded() {
  std::erase_if(Started(), [](const Unreaped& p) {
    if (waitpid(p.pid, nullptr, WNOHANG) == 0) return false;
    if (p.pidfd >= 0) close(p.pidfd);
    return true;
  });
}

// Basename of /proc/<pid>/exe; empty for a program that has ended.
std::string ImageName(pid_t pid) {
  char buffer[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.ends_with(deleted))
    path.resize(path.size() - deleted.size());
  return path.substr(path.rfind('/') + 1);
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
  if (rc == 0) Started().push_back({pid, static_cast<int>(syscall(SYS_pidfd_open, pid, 0))});
  return rc == 0;
}

std::vector<StartedProgram> StartedPrograms() {
  ReapEnded();
  std::vector<StartedProgram> out;
  for (const Unreaped& p : Started())
    if (std::string name = ImageName(p.pid); !name.empty()) out.push_back({p.pid, name});
  return out;
}

bool EndStartedProgram(int processId) {
  for (const Unreaped& p : Started())
    if (p.pid == processId)
      return p.pidfd >= 0 && syscall(SYS_pidfd_send_signal, p.pidfd, SIGTERM, nullptr, 0) == 0;
  return false;
}

}  // namespace platform
