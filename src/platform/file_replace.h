// Writing a file the program owns without following what another may have planted at its name:
// the bytes go to a new file in the same folder, which is then renamed over the name.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// One file as the file system knows it, whatever its name: its device, inode and last change.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  time_t changed = 0;
  long changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Writes the bytes to a new file beside path (created exclusively, never through a symbolic
// link) with that mode (less the umask), then renames it over path: a symbolic link or any
// other file at path is replaced, never written through, and readers see the old file or the
// new one, never a part. False when any step fails; the new file is then removed and path is
// left as it was.
// written, when given, receives the new file's identity.
bool ReplaceFile(const std::string& path, const void* data, std::size_t size, mode_t mode,
                 FileIdentity* written = nullptr);

// Removes path when what is there is the file identified (a link is not followed, and a file
// that another wrote since is left alone); false otherwise.
bool RemoveFileIfSame(const std::string& path, const FileIdentity& identity);

}  // namespace platform
