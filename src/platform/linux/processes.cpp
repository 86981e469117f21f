// Processes from /proc: owner, executable name, start time, termination; pidfds.
#include "platform/processes.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// The numeric entries of /proc are processes.
int ProcessIdOf(const char* entry) {
  if (*entry == '\0') return 0;
  for (const char* c = entry; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return 0;
  long pid = std::strtol(entry, nullptr, 10);
  return pid > 0 && pid <= 0x3FFFFFFF ? static_cast<int>(pid) : 0;
}

bool OwnedByCaller(int pid) {
  struct stat st {};
  std::string dir = "/proc/" + std::to_string(pid);
  return stat(dir.c_str(), &st) == 0 && st.st_uid == getuid();
}

// Basename of /proc/<pid>/exe; empty when unreadable. A replaced executable reads as
// "<path> (deleted)": the suffix is no part of the name.
std::string ImageNameOf(int pid) {
  std::string link = "/proc/" + std::to_string(pid) + "/exe";
  char buffer[4096];
  ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool EnumerateProcesses(std::vector<ProcessRecord>& processes) {
  processes.clear();
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  while (dirent* entry = readdir(proc)) {
    int pid = ProcessIdOf(entry->d_name);
    if (pid == 0 || !OwnedByCaller(pid)) continue;
    std::string name = ImageNameOf(pid);
    if (!name.empty()) processes.push_back({pid, name});
  }
  closedir(proc);
  std::sort(processes.begin(), processes.end(), [](const ProcessRecord& a, const ProcessRecord& b) {
    return a.processId < b.processId;
  });
  return true;
}

bool TerminateProcessById(int processId) {
  if (processId <= 0 || !OwnedByCaller(processId)) return false;
  return kill(processId, SIGTERM) == 0;
}

std::uint64_t ProcessStartTime(int processId) {
  if (processId <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // "pid (name) state ..." where the name may hold blanks and parentheses: the fields after
  // the last ')' are state (3) to starttime (22).
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 1));
  std::string skipped;
  for (int field = 3; field < 22; ++field) fields >> skipped;
  std::uint64_t started = 0;
  return fields >> started ? started : 0;
}

// Through syscall(): Debian 12's <sys/pidfd.h> declares its wrappers without C linkage.
ProcessHandle::ProcessHandle(int processId)
    : fd_(processId > 0 ? static_cast<int>(syscall(SYS_pidfd_open, processId, 0)) : -1) {}

ProcessHandle::~ProcessHandle() {
  if (fd_ >= 0) close(fd_);
}

bool ProcessHandle::Kill() const {
  return fd_ >= 0 && syscall(SYS_pidfd_send_signal, fd_, SIGKILL, nullptr, 0) == 0;
}

}  // namespace platform
