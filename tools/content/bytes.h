// Little-endian byte buffers for the binary data files.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace content {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void I16(int16_t v) { Raw(static_cast<uint16_t>(v), 2); }
  void U16(uint16_t v) { Raw(v, 2); }
  void I32(int32_t v) { Raw(static_cast<uint32_t>(v), 4); }
  void U32(uint32_t v) { Raw(v, 4); }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Raw(bits, 4);
  }
  void Text(const char* s) {
    while (*s) U8(static_cast<uint8_t>(*s++));
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void Raw(uint32_t v, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace content
