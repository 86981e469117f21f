// The desktop user through useradd, their login through runuser -l (PAM with pam_systemd, as a
// display manager's PAM stack), with logind's seat and virtual terminal named as a greeter does
// and the terminal made the session's controlling terminal.
#include "sessions/login.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/process.h"
#include "support/spawn.h"

namespace sessions {

namespace {

constexpr const char* kTerminal = "/dev/tty1";

int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& outPath, int timeoutMs) {
  const pid_t pid = testsupport::SpawnTied(argv, env, {outPath, outPath});
  if (pid <= 0) {
    std::fprintf(stderr, "could not start %s\n", argv[0].c_str());
    return -1;
  }
  int status = 0;
  const bool ended =
      testsupport::WaitUntil(timeoutMs, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    std::fprintf(stderr, "%s ran over %d ms\n", argv[0].c_str(), timeoutMs);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

const User& DesktopUser() {
  static const User user = [] {
    User u;
    const char* name = "tester";
    if (getpwnam(name) == nullptr &&
        RunToEnd({"useradd", "--create-home", "--shell", "/bin/sh", name},
                 testsupport::EnvironmentWith({}), "", 30000) != 0)
      return u;
    const passwd* pw = getpwnam(name);
    if (pw == nullptr) return u;
    u.name = name;
    u.home = pw->pw_dir;
    u.uid = pw->pw_uid;
    u.gid = pw->pw_gid;
    u.runtime = "/run/user/" + std::to_string(u.uid);
    return u;
  }();
  return user;
}

void GiveToUser(const std::string& path) {
  const User& u = DesktopUser();
  std::error_code ec;
  if (lchown(path.c_str(), u.uid, u.gid) != 0) return;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (lchown(it->path().c_str(), u.uid, u.gid) != 0) return;
}

std::vector<std::string> AsUser(const std::vector<std::string>& argv,
                                const std::vector<std::string>& env) {
  const User& u = DesktopUser();
  std::vector<std::string> cmd = {"setpriv",
                                  "--reuid=" + std::to_string(u.uid),
                                  "--regid=" + std::to_string(u.gid),
                                  "--init-groups",
                                  "env",
                                  "-i",
                                  "HOME=" + u.home,
                                  "USER=" + u.name,
                                  "PATH=/usr/local/bin:/usr/bin:/bin"};
  cmd.insert(cmd.end(), env.begin(), env.end());
  cmd.insert(cmd.end(), argv.begin(), argv.end());
  return cmd;
}

int RunAsUser(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& outPath, int timeoutMs) {
  const std::vector<std::string> cmd = AsUser(argv, env);
  return RunToEnd(cmd, testsupport::EnvironmentWith({}), outPath, timeoutMs);
}

std::vector<std::string> SessionEnvironment() {
  const User& u = DesktopUser();
  return {"XDG_RUNTIME_DIR=" + u.runtime,
          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + u.runtime + "/bus"};
}

Login::Login(const std::string& type, const std::string& desktop, const std::string& command,
             const std::string& log) {
  const User& u = DesktopUser();
  if (u.name.empty()) return;
  // The terminal is the user's while they are logged in on it, as login makes it.
  if (chown(kTerminal, u.uid, u.gid) != 0 || chmod(kTerminal, 0620) != 0) {
    std::fprintf(stderr, "could not give %s to %s\n", kTerminal, u.name.c_str());
    return;
  }
  // The session leads a session of processes whose controlling terminal is the seat's first
  // virtual terminal (setsid --ctty takes standard input's), and runuser keeps it
  // (--session-command; -c would start a session without a terminal). An X server needs it to
  // switch to its terminal, and logind records it as the session's terminal, which makes the
  // session the one on that terminal. pam_systemd takes the terminal from standard input and
  // the seat and the session's type and desktop from the environment.
  pid_ = testsupport::SpawnTied(
      {"sh", "-c",
       "exec setsid --ctty runuser -l \"$0\" --session-command \"$1\" <" + std::string(kTerminal),
       u.name, command},
      testsupport::EnvironmentWith({"XDG_SEAT=seat0", "XDG_VTNR=1", "XDG_SESSION_CLASS=user",
                                    "XDG_SESSION_TYPE=" + type, "XDG_SESSION_DESKTOP=" + desktop,
                                    "XDG_CURRENT_DESKTOP=" + desktop}),
      {log, log});
}

Login::~Login() {
  if (pid_ <= 0) return;
  // runuser passes the signal on to the session and waits for it.
  kill(pid_, SIGTERM);
  if (!testsupport::WaitUntil(10000, [&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; })) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Login::Running() const {
  if (pid_ <= 0) return false;
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

bool Login::WaitUntilActive(int timeoutMs) const {
  const User& u = DesktopUser();
  return testsupport::WaitUntil(timeoutMs, [&] {
    if (!Running()) return false;
    FILE* p =
        popen(("loginctl show-user " + u.name + " -p State --value 2>/dev/null").c_str(), "r");
    if (p == nullptr) return false;
    char line[64] = {};
    const bool active = fgets(line, sizeof line, p) != nullptr && std::string(line) == "active\n";
    pclose(p);
    return active;
  });
}

}  // namespace sessions
