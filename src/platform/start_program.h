// Starting another program of the family: the executable's path and its arguments go to the
// new process as its argument vector, never through a shell. The programs this process started
// stay pinned (a pidfd from the start on) until they have ended, so that ending one reaches that
// program and never another that took its pid or merely bears its name.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts path with args in its own session, without waiting for it. False when it could not
// be started.
bool StartProgram(const std::string& path, const std::vector<std::string>& args);

// A program this process started that still runs: its pid and its image name (the basename of
// its executable; the starter's own until the program's exec).
struct StartedProgram {
  int processId;
  std::string imageName;
};
// Those programs, in the order they were started.
std::vector<StartedProgram> StartedPrograms();
// Asks one of them to end (SIGTERM through its pidfd); false when processId is none of them.
bool EndStartedProgram(int processId);

}  // namespace platform
