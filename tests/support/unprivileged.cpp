// Starting a test program again as an unprivileged user (through setpriv), and files of
// another user.
#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace testsupport {

bool RestartUnprivileged(bool giveFilesAway, const std::function<void()>& beforeRestart) {
  if (geteuid() != 0) {
    // The capability stays with this process alone, not with the programs it starts.
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    return true;
  }
  std::ifstream cmdline("/proc/self/cmdline");
  std::vector<std::string> args;
  for (std::string arg; std::getline(cmdline, arg, '\0');) args.push_back(arg);
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0 || args.empty()) return false;
  exe[n] = '\0';
  if (beforeRestart) beforeRestart();
  const std::string user = std::to_string(kUnprivilegedUser);
  std::vector<std::string> argv = {"setpriv", "--reuid=" + user, "--regid=" + user,
                                   "--clear-groups"};
  if (giveFilesAway) argv.insert(argv.end(), {"--inh-caps=+chown", "--ambient-caps=+chown"});
  argv.insert(argv.end(), {"--", exe});
  argv.insert(argv.end(), args.begin() + 1, args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  execv("/usr/bin/setpriv", raw.data());
  return false;
}

bool RunAsUnprivilegedUser(const std::function<void()>& check) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 ||
         setresgid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) != 0 ||
         setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) != 0))
      _exit(2);
    // Failures this check adds (those of the test so far came with the fork).
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    check();
    std::fflush(stdout);
    _exit(result->total_part_count() > before ? 1 : 0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

uid_t OtherUser() {
  return geteuid() == 1 ? 2 : 1;
}

bool GiveToOtherUser(const std::string& path) {
  return lchown(path.c_str(), OtherUser(), static_cast<gid_t>(-1)) == 0;
}

}  // namespace testsupport
