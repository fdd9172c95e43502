// Execute functions of the mesh family's operators.
#pragma once

namespace quib {

struct ExecutionContext;

// Generators: each clears its output list and appends one new mesh.
void executeShape(ExecutionContext& context);
void executeBox(ExecutionContext& context);
void executeSponge(ExecutionContext& context);
void executeNullObj(ExecutionContext& context);
void executeLoadF3D(ExecutionContext& context);

// List operators.
void executeMerge(ExecutionContext& context);
void executeClone(ExecutionContext& context);

}  // namespace quib
