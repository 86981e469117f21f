// Tied child processes: fork, the parent-death signal, then exec, waited for.
#include "support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace testsupport {

namespace {

// In the child: points fd at path (created or truncated); false when it cannot be opened.
bool Redirect(int fd, const char* path) {
  const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return false;
  return dup2(file, fd) == fd;
}

}  // namespace

pid_t SpawnTied(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const SpawnOutput& output) {
  if (argv.empty()) return -1;
  // Everything the child needs is prepared before the fork: after it, only system calls.
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // The child reports a failure before its program runs through this pipe; the exec closes
  // it. The parent waits for either, so that, as with posix_spawn, the output files are
  // already truncated and the program is running when this returns.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == parent &&  // else the parent ended before the tie was made
        (output.stdoutPath.empty() || Redirect(1, output.stdoutPath.c_str())) &&
        (output.stderrPath.empty() ||
         (output.stderrPath == output.stdoutPath ? dup2(1, 2) == 2
                                                 : Redirect(2, output.stderrPath.c_str())))) {
      environ = envp.data();
      execvp(args[0], args.data());
    }
    const char failed = 1;
    static_cast<void>(write(report[1], &failed, 1));
    _exit(127);
  }
  close(report[1]);
  char failed = 0;
  ssize_t got = -1;
  if (pid > 0) {
    do {
      got = read(report[0], &failed, 1);
    } while (got < 0 && errno == EINTR);
  }
  close(report[0]);
  if (pid > 0 && got > 0) {
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) out.emplace_back(*e);
  for (const auto& add : changes) {
    const std::string name = add.substr(0, add.find('=') + 1);
    std::erase_if(out, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
    out.push_back(add);
  }
  return out;
}

void ExportEnvironment(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const auto eq = entry.find('=');
    setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
  }
}

}  // namespace testsupport
