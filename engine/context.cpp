/*
 * Holds the one process-wide execution context, created on first use.
 */
#include "engine/context.h"

namespace quib {

ExecutionContext& executionContext() {
  static ExecutionContext context;
  return context;
}

}  // namespace quib
