// Binds the mesh family's execute functions to their catalog classes and
// registers the object-list output kind.
#pragma once

namespace quib {

class OperatorRegistry;

// False (with a log line) when a name is not in the catalog.
bool registerMeshOperators(OperatorRegistry& registry);

// The engine's maker and preparer for object-list outputs.
void registerObjectListOutput();

}  // namespace quib
