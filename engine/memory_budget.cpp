#include "engine/memory_budget.h"

namespace quib {

bool MemoryBudget::take(int64_t bytes) {
  int64_t held = used_.load();
  do {
    if (bytes > limit_ - held) return false;
  } while (!used_.compare_exchange_weak(held, held + bytes));
  return true;
}

MemoryBudget& memoryBudget() {
  static MemoryBudget budget;
  return budget;
}

}  // namespace quib
