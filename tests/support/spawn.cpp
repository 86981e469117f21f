// Tied child processes: fork, the parent-death signal, then exec.
#include "support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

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
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;  // the parent, or -1
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);  // the parent ended before the tie was made
  if (!output.stdoutPath.empty() && !Redirect(1, output.stdoutPath.c_str())) _exit(127);
  if (!output.stderrPath.empty() && !Redirect(2, output.stderrPath.c_str())) _exit(127);
  environ = envp.data();
  execvp(args[0], args.data());
  _exit(127);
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

}  // namespace testsupport
