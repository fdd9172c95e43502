// Every operator family's execute functions, bound at start-up.
#pragma once
#include "engine/catalog.h"

namespace quib {

// Binds every operator family's execute functions; false (and a log line)
// when a family names a class the catalog does not have.
bool registerAllOperators(OperatorRegistry& registry);

}  // namespace quib
