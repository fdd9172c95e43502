// The memory bitmaps may hold together. A document can ask for 8192-pixel
// float bitmaps (1 GiB each); past the budget an allocation is refused the
// way a side that is too large is, instead of the machine swapping or the
// process being killed. The player sets the limit at start (by default
// half the machine's memory); until then there is none.
#pragma once
#include <atomic>
#include <cstdint>
#include <limits>

namespace quib {

class MemoryBudget {
 public:
  static constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

  void setLimit(int64_t bytes) { limit_ = bytes; }
  int64_t limit() const { return limit_; }
  int64_t used() const { return used_; }

  // Counts the bytes as held; false (nothing counted) when they do not fit.
  bool take(int64_t bytes);
  void give(int64_t bytes) { used_ -= bytes; }

 private:
  std::atomic<int64_t> used_{0};
  int64_t limit_ = kUnlimited;
};

MemoryBudget& memoryBudget();

}  // namespace quib
