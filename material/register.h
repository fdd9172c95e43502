// Binds the material family's execute functions to their catalog classes
// and teaches object slots to hold materials and shaders.
#pragma once

namespace quib {

class OperatorRegistry;

// False (with a log line) when a name is not in the catalog.
bool registerMaterialOperators(OperatorRegistry& registry);

}  // namespace quib
