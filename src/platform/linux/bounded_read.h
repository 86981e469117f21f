// Reading a whole open file into memory up to a bound, for the small text files the program
// parses (desktop entries, the settings file): a larger file is refused, never allocated for.
#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace platform {

// Reads fd to its end into text, refusing more than limit bytes; false on a read error or when
// the file is larger (tooLarge).
inline bool ReadBounded(int fd, std::size_t limit, std::string& text, bool& tooLarge) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (text.size() + static_cast<std::size_t>(n) > limit) {
      tooLarge = true;
      return false;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
