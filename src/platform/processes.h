// The process services: the processes of this user on this host with their image names
// (from /proc; the image name is the basename of the executable), their start times,
// terminating one, and pinning one (a pidfd) so that a signal reaches it and never a later
// process that got its id.
#pragma once
#include <cstdint>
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

// When the process started, in clock ticks after boot (/proc/PID/stat); 0 when there is no
// such process.
std::uint64_t ProcessStartTime(int processId);

// One process as it was at one moment: its id and its start time then (a later process that
// gets the same id has another start time). processId 0: none.
struct ProcessIdentity {
  std::uint32_t processId = 0;
  std::uint64_t startTime = 0;
  bool operator==(const ProcessIdentity&) const = default;
};

// A process pinned by a pidfd for as long as the handle lives.
class ProcessHandle {
 public:
  explicit ProcessHandle(int processId);
  ~ProcessHandle();
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  // The process existed when the handle was made.
  bool Valid() const { return fd_ >= 0; }
  // Ends the pinned process at once (SIGKILL); false when it is gone or cannot be signalled.
  bool Kill() const;

 private:
  int fd_ = -1;
};

}  // namespace platform
