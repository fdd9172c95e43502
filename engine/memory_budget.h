// The memory bitmaps and GL textures may hold together. A document can ask for 8192-pixel
// float bitmaps (1 GiB each); past the budget an allocation is refused the
// way a side that is too large is, instead of the machine swapping or the
// process being killed. The player sets the limit at start (by default
// half the machine's memory); until then there is none.
#pragma once
#include <atomic>
#include <cstdint>
#include <limits>
#include <utility>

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

// The label of the node being executed, or "(no node)", for refusal lines.
const char* executingNodeLabel();

// Bytes one owner (a texture image, a render surface) holds from the
// budget, given back when it goes or holds another amount.
class BudgetHold {
 public:
  BudgetHold() = default;
  BudgetHold(BudgetHold&& other) noexcept : bytes_(std::exchange(other.bytes_, 0)) {}
  BudgetHold& operator=(BudgetHold&& other) noexcept {
    if (this != &other) {
      release();
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  ~BudgetHold() { release(); }

  // Gives back what was held and takes bytes instead. When they do not fit
  // nothing is held and one line names what (e.g. "Texture upload") and the
  // executing node (no line when what is null).
  bool hold(int64_t bytes, const char* what);
  void release() { memoryBudget().give(std::exchange(bytes_, 0)); }
  int64_t bytes() const { return bytes_; }

 private:
  int64_t bytes_ = 0;
};

}  // namespace quib
