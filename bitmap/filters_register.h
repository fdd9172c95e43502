// Binds the filters, distortions, the Mixer and the image loaders to their
// catalog classes.
#pragma once
#include "engine/catalog.h"

namespace quib {

// False (with a log line) when a name is missing from the catalog.
bool registerBitmapFilterOperators(OperatorRegistry& registry);

}  // namespace quib
