// Byte streams in memory for the video library's custom I/O: one that
// serves an embedded file for reading, one that collects what an encoder
// writes. Positions and counts are 64-bit and every access is checked
// against the end; short reads are reported as they are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quib {

// Origins for seek(), as the C library numbers them.
enum SeekOrigin : int { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

class MemoryInput {
 public:
  explicit MemoryInput(std::string_view bytes = {}) : bytes_(bytes) {}

  // Copies up to count bytes from the position on; the number copied (0 at
  // or past the end, or for a negative count).
  int64_t read(uint8_t* out, int64_t count);
  // The new position, or -1 (position unchanged) for an unknown origin, a
  // result before the start or one that does not fit 64 bits. A position
  // past the end is kept; reads there give 0.
  int64_t seek(int64_t offset, int origin);
  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
  int64_t position() const { return position_; }

 private:
  std::string_view bytes_;
  int64_t position_ = 0;
};

class MemoryOutput {
 public:
  // Writes at the position, growing the data (gaps become zero bytes).
  int64_t write(const uint8_t* data, int64_t count);
  int64_t seek(int64_t offset, int origin);
  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
  int64_t position_ = 0;
};

// The position origin + offset, or -1 when it is negative, overflows or the
// origin is unknown.
int64_t seekTarget(int64_t position, int64_t size, int64_t offset, int origin);

}  // namespace quib
