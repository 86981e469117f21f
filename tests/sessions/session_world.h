// The world as the desktop user has it in a session: a folder of theirs with the built program
// and its real sibling programs, nine desktop entries of theirs in their desktop folder, and a
// script that the session runs to start it with the session's environment, recording the
// program's pid, output and status. On destruction what the program printed is copied into the
// test machine's share (<name>-world.stdout, <name>-world.stderr) and the folder is removed.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

#include "support/world_home.h"

namespace sessions {

class SessionWorld : public testsupport::Home {
 public:
  // shippedWorld: the shipped data folder; else an empty one the test fills (app/3DEngine).
  explicit SessionWorld(const std::string& name, bool shippedWorld = true);
  ~SessionWorld();

  // Gives everything to the desktop user; call once the folder is ready.
  void HandOver() const;
  // The command line that starts the world from the session.
  std::string StartCommand() const { return root + "/start"; }
  // The program's pid once it runs, else -1.
  pid_t Pid() const;
  // Its exit status once it ended.
  std::optional<int> Status() const;
  std::string Stderr() const;
  // The number of the desktop entry last launched ("0" to "8"); empty while none was.
  std::string Launched() const { return Recorded("launched"); }

 private:
  std::string name_;
};

}  // namespace sessions
