// Mixer: combines all input bitmaps, in link order, into the first one's
// copy with one of sixteen operations.
#pragma once
#include "engine/context.h"

namespace quib {

void executeMixer(ExecutionContext& c);

}  // namespace quib
