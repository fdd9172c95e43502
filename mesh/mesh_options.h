// The Mesh Options operator: display options of the meshes of a list.
#pragma once

namespace quib {

struct ExecutionContext;
class OperatorRegistry;

void executeMeshOptions(ExecutionContext& context);

// Binds Mesh Options; false (with a log line) when the catalog lacks it.
bool registerMeshDrawingOperators(OperatorRegistry& registry);

}  // namespace quib
