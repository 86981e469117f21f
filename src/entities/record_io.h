// Fixed-size records and 32-bit counts in the state file: little-endian, each record as the
// bytes of its fields in declaration order without padding.
#pragma once
#include <bit>
#include <cstdint>
#include <istream>
#include <ostream>
#include <type_traits>

namespace entities {

static_assert(std::endian::native == std::endian::little,
              "records are written as their in-memory bytes");

template <typename T>
void WriteRecord(std::ostream& file, const T& record) {
  static_assert(std::is_trivially_copyable_v<T>);
  file.write(reinterpret_cast<const char*>(&record), sizeof(T));
}

// False (record unchanged) when the file ends before the record does.
template <typename T>
bool ReadRecord(std::istream& file, T& record) {
  T read{};
  if (!file.read(reinterpret_cast<char*>(&read), sizeof(T))) return false;
  record = read;
  return true;
}

// Skips count records of size bytes without reading them into memory.
inline void SkipRecords(std::istream& file, std::int64_t count, std::size_t size) {
  if (count > 0) file.seekg(static_cast<std::streamoff>(count * size), std::ios::cur);
}

}  // namespace entities
