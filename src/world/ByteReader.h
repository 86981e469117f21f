// Bounded little-endian reading of a binary data file held in memory: every read past the end
// yields zeros and marks the reader short, so loaders stop at the end of the data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace world {

class ByteReader {
 public:
  explicit ByteReader(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}

  // The whole file at path (at most maxBytes of it); an unreadable file gives no bytes,
  // opened() false and the system's reason in failure().
  static ByteReader FromFile(const std::string& path, std::size_t maxBytes = 64u << 20);

  bool opened() const { return opened_; }
  // Why the file could not be read ("No such file or directory"); empty when it was read.
  const std::string& failure() const { return failure_; }
  // True once a read ran past the end.
  bool shortRead() const { return short_; }
  std::size_t remaining() const { return data_.size() - pos_; }

  std::int16_t I16();
  std::int32_t I32();
  std::uint8_t U8();
  float F32();
  // Copies up to n bytes into out; the rest of out is zeroed and the reader marked short.
  void Bytes(void* out, std::size_t n);
  // Passes over n bytes; fewer left marks the reader short.
  void Skip(std::size_t n);

  // A count read from the file, limited to the records of recordSize bytes that remain; a
  // negative count is 0. Marks the reader short when the count was cut.
  std::size_t Count(std::int32_t count, std::size_t recordSize);

 private:
  ByteReader() = default;
  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool opened_ = true;
  bool short_ = false;
  std::string failure_;
};

}  // namespace world
