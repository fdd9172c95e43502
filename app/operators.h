// Every operator family's execute functions, bound at start-up.
#pragma once
#include "engine/catalog.h"

namespace quib {

// Calls each family's registration function on a built catalog.
void registerAllOperators(OperatorRegistry& registry);

}  // namespace quib
