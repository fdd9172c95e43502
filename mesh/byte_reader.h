// Reading little-endian records from embedded bytes: every read is checked
// against the end of the data, in 64-bit arithmetic, and never assumes
// alignment.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/bits.h"
#include "engine/vecmath.h"

namespace quib {

class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data_(data) {}

  uint64_t size() const { return data_.size(); }
  uint64_t position() const { return position_; }
  uint64_t remaining() const { return data_.size() - position_; }
  // True when `count` items of `itemSize` bytes remain (a negative count:
  // false). Divides rather than multiplies, so no product can overflow.
  bool has(int64_t count, uint64_t itemSize) const {
    if (count < 0) return false;
    if (itemSize == 0) return true;
    return static_cast<uint64_t>(count) <= remaining() / itemSize;
  }
  bool seek(uint64_t offset) {
    if (offset > data_.size()) return false;
    position_ = offset;
    return true;
  }
  bool skip(int64_t count, uint64_t itemSize) {
    if (!has(count, itemSize)) return false;
    position_ += static_cast<uint64_t>(count) * itemSize;
    return true;
  }

  bool u32(uint32_t& out) {
    if (!has(1, 4)) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(data_.data() + position_);
    out = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    position_ += 4;
    return true;
  }
  bool i32(int32_t& out) {
    uint32_t u;
    if (!u32(u)) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  bool f32(float& out) {
    uint32_t u;
    if (!u32(u)) return false;
    out = floatFromBits(u);
    return true;
  }
  bool i16(int16_t& out) {
    if (!has(1, 2)) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(data_.data() + position_);
    out = static_cast<int16_t>(uint16_t{b[0]} | uint16_t(uint16_t{b[1]} << 8));
    position_ += 2;
    return true;
  }
  // Twelve floats in Mat34 order: r0, r1, r2, t.
  bool matrix(Mat34& m) {
    if (!has(12, 4)) return false;
    Vec4* rows[4] = {&m.r0, &m.r1, &m.r2, &m.t};
    for (Vec4* row : rows) {
      f32(row->x);
      f32(row->y);
      f32(row->z);
      row->w = 0;
    }
    return true;
  }
  // x, y, z floats as a position (w = 1).
  bool point(Vec4& p) {
    if (!has(3, 4)) return false;
    f32(p.x);
    f32(p.y);
    f32(p.z);
    p.w = 1;
    return true;
  }

 private:
  std::string_view data_;
  uint64_t position_ = 0;
};

}  // namespace quib
