// Binds the scene family's execute functions (scene, lights, cameras) to
// their catalog classes and registers the scene and light output kinds.
#pragma once

namespace quib {

class OperatorRegistry;

// False (with a log line) when a name is not in the catalog.
bool registerSceneOperators(OperatorRegistry& registry);

}  // namespace quib
