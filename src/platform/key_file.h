// A settings file in the desktop key-file format ("[Group]" lines, "Key=value" lines, "#"
// comments), read safely: opened without blocking, only a regular file of at most
// kMaxKeyFileBytes, parsed by GLib from memory; every key comes with the line it is on, so that
// a warning can name it. Also a cheap stamp of a file's state, for watching it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::size_t kMaxKeyFileBytes = 64 * 1024;

struct KeyFileEntry {
  std::string group;
  std::string key;
  std::string value;  // as written, blanks around it removed
  int line = 0;       // 1 for the file's first line
};

struct KeyFile {
  enum class Outcome {
    Missing,  // no file at the path
    Read,     // parsed: entries holds its keys
    Refused,  // there is something, but no key file: problem says why
  };
  Outcome outcome = Outcome::Missing;
  std::string problem;
  // Every key of every group, in the order of their lines; a key written twice in a group
  // counts once, at its last line, with its last value (as GLib reads it).
  std::vector<KeyFileEntry> entries;
};

KeyFile ReadKeyFile(const std::string& path);

// What a file's state is now: equal stamps mean the file was not replaced, resized or written.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

}  // namespace platform
