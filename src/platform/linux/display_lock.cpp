// The display's lock: a file named after the display (as the session names it) in the user's
// runtime folder, locked with flock by the process that runs the world there and holding its
// pid. The lock goes with the process, however it ends; the file stays for the next start.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/linux/display_lock.h"
#include "platform/paths.h"

namespace platform {

namespace {

// Letters, digits and . - _ kept, anything else made a '_', so the name stays one file name.
std::string FileNamePart(const std::string& text) {
  std::string out;
  for (unsigned char c : text) out += std::isalnum(c) || c == '.' || c == '-' || c == '_' ? c : '_';
  return out;
}

// $XDG_RUNTIME_DIR when it is what it must be: the user's own folder, closed to everyone else.
std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (dir == nullptr || dir[0] != '/' || stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    return "";
  return dir;
}

// The lock file's path, or empty with why. Without a runtime folder the lock lies in the
// program's cache folder, which a home shared by several hosts shares too: the host's name is
// then part of the name.
std::string LockPath(const std::string& display, std::string& why) {
  const std::string runtime = RuntimeFolder();
  if (!runtime.empty()) return runtime + "/tarvel-display-" + FileNamePart(display) + ".lock";
  const std::string cache = UserAreaFolder(WriteArea::Cache, &why);
  if (cache.empty()) return "";
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return cache + "/display-" + FileNamePart(host) + "-" + FileNamePart(display) + ".lock";
}

void Warn(const std::string& what) {
  std::fprintf(stderr, "tarvel: no guard against a second start on this display: %s\n",
               what.c_str());
}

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

std::optional<long> LockDisplay(const std::string& display) {
  std::string why;
  const std::string path = LockPath(display, why);
  if (path.empty()) {
    Warn(why);
    return std::nullopt;
  }
  // Close-on-exec: the programs the world starts must not keep the lock after it ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Warn(path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    Warn(path + " is not a file of the user's");
    close(fd);
    return std::nullopt;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Held until the process ends: the descriptor is never closed.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0)
      std::fprintf(stderr, "tarvel: %s: the pid could not be written\n", path.c_str());
    return std::nullopt;
  }
  if (errno != EWOULDBLOCK) {
    Warn(path + ": " + std::strerror(errno));
    close(fd);
    return std::nullopt;
  }
  const long holder = HolderPid(fd);
  close(fd);
  return holder;
}

}  // namespace platform
