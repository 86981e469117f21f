// The display's lock beside the compositor's socket, locked with flock by the process that runs
// the world there and holding its pid. The lock goes with the process, however it ends; the
// file stays for the next start. A lock that cannot be taken (a link or another user's file at
// its name) is a failure, never a pass.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/linux/display_lock.h"

namespace platform {

namespace {

// The holder's pid from the file; it writes it right after taking the lock, so an empty file
// is read again for a short while.
long HolderPid(int fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n > 0) {
      char* end = nullptr;
      const long pid = std::strtol(text, &end, 10);
      if (pid > 0 && end != text) return pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

}  // namespace

DisplayClaim LockBesideSocket(const std::string& socketPath) {
  auto failed = [](const std::string& why) {
    return DisplayClaim{DisplayClaim::Outcome::Failed, 0, why};
  };
  if (socketPath.empty() || socketPath[0] != '/')
    return failed("the compositor's socket has no path");
  const std::string path = socketPath + "-tarvel.lock";
  // Close-on-exec: the programs the world starts must not keep the lock after it ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return failed(path + ": " + std::strerror(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return failed(path + " is not a file of the user's");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Held until the process ends: the descriptor is never closed.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0)
      std::fprintf(stderr, "tarvel: %s: the pid could not be written\n", path.c_str());
    return {};
  }
  const int error = errno;
  if (error != EWOULDBLOCK) {
    close(fd);
    return failed(path + ": " + std::strerror(error));
  }
  const long holder = HolderPid(fd);
  close(fd);
  return {DisplayClaim::Outcome::Held, holder, ""};
}

}  // namespace platform
