// Every operator family's execute functions, bound at start-up.
#pragma once
#include <vector>

#include "engine/catalog.h"
#include "engine/named_slot.h"

namespace quib {

// Binds every operator family's execute functions; false (and a log line)
// when a family names a class the catalog does not have.
bool registerAllOperators(OperatorRegistry& registry);

// Every family's table of named parameter slots.
std::vector<SlotNames> allSlotNames();

}  // namespace quib
