/*
 * Implements the bounded cursors over memory. seekTarget is the position arithmetic both streams
 * share, and each stream's seek moves its position only when that arithmetic succeeds.
 */
#include "gpu/video_memory_io.h"

#include <algorithm>
#include <cstring>

namespace quib {

int64_t seekTarget(int64_t position, int64_t size, int64_t offset, int origin) {
  int64_t base = 0;
  switch (origin) {
    case kSeekSet: base = 0; break;
    case kSeekCur: base = position; break;
    case kSeekEnd: base = size; break;
    default: return -1;
  }
  int64_t target = 0;
  // For example, kSeekCur with offset -10 from position 4 gives -6 and is refused. kSeekEnd with
  // offset INT64_MAX on a nonempty stream overflows and is refused too.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
  return target;
}

int64_t MemoryInput::read(uint8_t* out, int64_t count) {
  // A position that seek left past the end ends up here and copies nothing.
  if (count <= 0 || position_ >= size()) return 0;
  const int64_t n = std::min(count, size() - position_);
  std::memcpy(out, bytes_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t MemoryInput::seek(int64_t offset, int origin) {
  const int64_t target = seekTarget(position_, size(), offset, origin);
  if (target >= 0) position_ = target;
  return target;
}

int64_t MemoryOutput::write(const uint8_t* data, int64_t count) {
  if (count <= 0) return 0;
  const int64_t end = position_ + count;
  // Writing after a seek past the end zero-fills the gap. For example, 2 bytes written at position
  // 10 of a 4-byte output grow it to 12 bytes.
  if (end > size()) bytes_.resize(static_cast<size_t>(end), '\0');
  std::memcpy(bytes_.data() + position_, data, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t MemoryOutput::seek(int64_t offset, int origin) {
  const int64_t target = seekTarget(position_, size(), offset, origin);
  if (target >= 0) position_ = target;
  return target;
}

}  // namespace quib
