// Replacing a file through a new file in the same folder and a rename, relative to the folder
// opened once, so that the folder cannot be swapped between the write and the rename.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// A name for the new file that no one can guess in advance: ".NAME.XXXXXXXXXXXXXXXX".
std::string TemporaryName(const std::string& name) {
  static unsigned counter = 0;
  unsigned long long bits = 0;
  if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
    bits =
        static_cast<unsigned long long>(getpid()) << 32 | ++counter;  // still created exclusively
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", bits);
  return "." + name + "." + suffix;
}

// A freed inode's number is given to the next new file: the change time tells them apart.
FileIdentity IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, const void* data, std::size_t size, mode_t mode,
                 FileIdentity* written) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return false;
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool done = false;
  // A name taken by someone else is tried again with another; a few attempts are plenty.
  for (int attempt = 0; attempt < 8 && !done; ++attempt) {
    const std::string temporary = TemporaryName(name);
    const int fd =
        openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // Closed after the rename: the identity holds the change time the rename gave the file.
    struct stat st {};
    done = WriteAll(fd, data, size) && renameat(dir, temporary.c_str(), dir, name.c_str()) == 0 &&
           fstat(fd, &st) == 0;
    if (close(fd) != 0) done = false;
    if (done && written != nullptr) *written = IdentityOf(st);
    if (!done) unlinkat(dir, temporary.c_str(), 0);
    break;
  }
  close(dir);
  return done;
}

bool RemoveFileIfSame(const std::string& path, const FileIdentity& identity) {
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0 || IdentityOf(st) != identity) return false;
  return unlink(path.c_str()) == 0;
}

}  // namespace platform
