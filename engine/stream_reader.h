// Bounds-checked reading of a little-endian byte stream: every read says
// whether the bytes were there, and the offset names where it failed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quib {

class StreamReader {
 public:
  explicit StreamReader(std::string_view bytes) : bytes_(bytes) {}

  size_t offset() const { return offset_; }
  size_t remaining() const { return bytes_.size() - offset_; }

  bool readInt32(int32_t& value) {
    if (remaining() < 4) return false;
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(bytes_[offset_ + i]);
    value = static_cast<int32_t>(u);
    offset_ += 4;
    return true;
  }

  bool readUint32(uint32_t& value) {
    int32_t v;
    if (!readInt32(v)) return false;
    value = static_cast<uint32_t>(v);
    return true;
  }

  bool readBytes(size_t count, std::string_view& out) {
    if (remaining() < count) return false;
    out = bytes_.substr(offset_, count);
    offset_ += count;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t offset_ = 0;
};

}  // namespace quib
