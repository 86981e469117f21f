// Bounded little-endian reading of binary data files.
#include "world/ByteReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace world {

ByteReader ByteReader::FromFile(const std::string& path, std::size_t maxBytes) {
  ByteReader r;
  auto fail = [&r](const std::string& why) {
    r.opened_ = false;
    r.failure_ = why;
    r.data_.clear();
  };
  if (path.empty()) {
    fail(std::strerror(ENOENT));
    return r;
  }
  // Without waiting: a FIFO or a device at the name is no data file, and is never read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    fail(std::strerror(errno));
    return r;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder is no file either (EISDIR, as reading it would say).
    fail(S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    close(fd);
    return r;
  }
  std::vector<char> chunk(1 << 16);
  while (r.data_.size() < maxBytes) {
    const ssize_t n = read(fd, chunk.data(), std::min(chunk.size(), maxBytes - r.data_.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      fail(std::strerror(error));
      return r;
    }
    if (n == 0) break;
    r.data_.insert(r.data_.end(), chunk.data(), chunk.data() + n);
  }
  close(fd);
  return r;
}

void ByteReader::Bytes(void* out, std::size_t n) {
  std::size_t have = std::min(n, remaining());
  if (have > 0) std::memcpy(out, data_.data() + pos_, have);
  if (have < n) {
    std::memset(static_cast<std::uint8_t*>(out) + have, 0, n - have);
    short_ = true;
  }
  pos_ += have;
}

void ByteReader::Skip(std::size_t n) {
  const std::size_t have = std::min(n, remaining());
  if (have < n) short_ = true;
  pos_ += have;
}

std::int16_t ByteReader::I16() {
  std::uint8_t b[2];
  Bytes(b, 2);
  return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

std::int32_t ByteReader::I32() {
  std::uint8_t b[4];
  Bytes(b, 4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (b[1] << 8) | (b[2] << 16) |
                                   (static_cast<std::uint32_t>(b[3]) << 24));
}

std::uint8_t ByteReader::U8() {
  std::uint8_t b;
  Bytes(&b, 1);
  return b;
}

float ByteReader::F32() {
  std::uint32_t bits = static_cast<std::uint32_t>(I32());
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

std::size_t ByteReader::Count(std::int32_t count, std::size_t recordSize) {
  if (count <= 0) return 0;
  std::size_t fit = remaining() / recordSize;
  if (static_cast<std::size_t>(count) > fit) {
    short_ = true;
    return fit;
  }
  return static_cast<std::size_t>(count);
}

}  // namespace world
