// Binds the execute function of every bitmap class to its catalog name.
#pragma once
#include "engine/catalog.h"

namespace quib {

// Also installs the Bitmap output kind. A name the catalog does not have is
// a start-up error: it gets a log line (and a test keeps it from happening).
bool registerBitmapOperators(OperatorRegistry& registry);

}  // namespace quib
