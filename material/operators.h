// Execute functions of the material family's operators.
#pragma once

namespace quib {

struct ExecutionContext;

void executeMaterial(ExecutionContext& context);
void executeSetMaterial(ExecutionContext& context);

}  // namespace quib
