/*
 * A process-wide counter caps the bytes that owners hold, and logs each refused hold with the
 * executing node.
 */
#include "engine/memory_budget.h"

#include "engine/context.h"
#include "engine/log.h"
#include "engine/node.h"

namespace quib {

bool MemoryBudget::take(int64_t bytes) {
  int64_t held = used_.load();
  do {
    // Comparing against limit_ - held avoids overflowing held + bytes under kUnlimited. For
    // example, with a limit of 1000 and 800 held, 300 is refused. A failed exchange reloads held,
    // so the check repeats.
    if (bytes > limit_ - held) return false;
  } while (!used_.compare_exchange_weak(held, held + bytes));
  return true;
}

MemoryBudget& memoryBudget() {
  static MemoryBudget budget;
  return budget;
}

const char* executingNodeLabel() {
  const OperatorNode* node = executionContext().node;
  return node ? node->label.c_str() : "(no node)";
}

bool BudgetHold::hold(int64_t bytes, const char* what) {
  release();
  MemoryBudget& budget = memoryBudget();
  if (!budget.take(bytes)) {
    if (what != nullptr)
      log("%s of node \"%s\" refused: %lld MiB more would pass the memory limit of %lld MiB\n",
          what, executingNodeLabel(), static_cast<long long>(bytes >> 20),
          static_cast<long long>(budget.limit() >> 20));
    return false;
  }
  bytes_ = bytes;
  return true;
}

}  // namespace quib
