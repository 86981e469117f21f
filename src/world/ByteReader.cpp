// Bounded little-endian reading of binary data files.
#include "world/ByteReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace world {

ByteReader ByteReader::FromFile(const std::string& path, std::size_t maxBytes) {
  ByteReader r;
  auto fail = [&r](int error) {
    r.opened_ = false;
    r.failure_ = std::strerror(error);
    r.data_.clear();
  };
  if (path.empty()) {
    fail(ENOENT);
    return r;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) {
    fail(errno);
    return r;
  }
  std::vector<char> chunk(1 << 16);
  while (r.data_.size() < maxBytes) {
    const std::size_t n =
        std::fread(chunk.data(), 1, std::min(chunk.size(), maxBytes - r.data_.size()), in.get());
    r.data_.insert(r.data_.end(), chunk.data(), chunk.data() + n);
    if (n == 0) break;
  }
  // A folder opens but cannot be read (EISDIR).
  if (std::ferror(in.get()) != 0) fail(errno);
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
