// The process services: the processes of this user on this host with their image names
// (from /proc; the image name is the basename of the executable), and terminating one.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct ProcessRecord {
  int processId;
  std::string imageName;
};

// The processes of the calling user, by increasing id; false when the list cannot be read.
// Processes of other users and those whose executable cannot be read are left out.
bool EnumerateProcesses(std::vector<ProcessRecord>& processes);

// Asks a process of the calling user to end (SIGTERM); false when there is no such process or
// it belongs to another user.
bool TerminateProcessById(int processId);

// Ends a process of the calling user at once (SIGKILL); false when there is no such process
// or it belongs to another user.
bool TerminateProcessNow(int processId);

}  // namespace platform
