// Inside the test machine: the desktop user and the session a display manager would give them.
// The user is made once (tester, with a home of its own); a Login logs them in on seat0's first
// virtual terminal through PAM, which gives a logind session of the named type (the seat's
// display device and input devices become theirs), and runs the session's command there, with
// that terminal as its controlling terminal, as a display manager does.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace sessions {

struct User {
  std::string name, home, runtime;  // runtime: XDG_RUNTIME_DIR of their session
  uid_t uid = 0;
  gid_t gid = 0;
};

// The desktop user, made on first use; an empty name when it could not be made.
const User& DesktopUser();

// Gives the user everything under path.
void GiveToUser(const std::string& path);

// The command line that runs argv (argv[0] searched in PATH) as the user with the environment
// env (and nothing else).
std::vector<std::string> AsUser(const std::vector<std::string>& argv,
                                const std::vector<std::string>& env);
// Runs argv (argv[0] searched in PATH) as the user with the environment env (and nothing else)
// to its end; its status, -1 when it could not start or ran over timeoutMs (then it is ended).
// Its output goes to outPath when one is given.
int RunAsUser(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& outPath = "", int timeoutMs = 30000);

// What a program the user starts in their running session finds in its environment: their
// runtime folder and their session bus (which the user's service manager runs while they are
// logged in).
std::vector<std::string> SessionEnvironment();

class Login {
 public:
  // type: "wayland" or "x11"; desktop: XDG_SESSION_DESKTOP; command: the session's command line,
  // run by the user's login shell. Its output goes to log.
  Login(const std::string& type, const std::string& desktop, const std::string& command,
        const std::string& log);
  ~Login();
  Login(const Login&) = delete;
  Login& operator=(const Login&) = delete;

  bool Started() const { return pid_ > 0; }
  // True once logind lists an active session of the user on seat0.
  bool WaitUntilActive(int timeoutMs) const;
  bool Running() const;

 private:
  pid_t pid_ = -1;
};

}  // namespace sessions
