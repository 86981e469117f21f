// The world as the desktop user has it in a session: a folder of theirs with the built program
// and the shipped data, and a script that the session runs to start it with the session's
// environment, recording the program's pid, output and status. On destruction what the program
// printed is copied into the test machine's share (<name>-world.stdout, <name>-world.stderr)
// and the folder is removed.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

#include "support/world_home.h"

namespace sessions {

class SessionWorld : public testsupport::Home {
 public:
  explicit SessionWorld(const std::string& name);
  ~SessionWorld();

  // Gives the folder and the user's home to the desktop user; call once they are ready.
  void HandOver() const;
  // The command line that starts the world from the session.
  std::string StartCommand() const { return root + "/start"; }
  // The program's pid once it runs, else -1.
  pid_t Pid() const;
  // Its exit status once it ended.
  std::optional<int> Status() const;
  std::string Stderr() const;

 private:
  std::string name_;
};

}  // namespace sessions
