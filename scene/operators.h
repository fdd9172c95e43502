// Execute functions of the scene family's operators.
#pragma once

namespace quib {

struct ExecutionContext;

void executeScene(ExecutionContext& context);
void executeLightInf(ExecutionContext& context);
void executeLightLocal(ExecutionContext& context);
void executeSpotlight(ExecutionContext& context);
void executeCamera(ExecutionContext& context);
void executeCamera2(ExecutionContext& context);
void executePanCamera(ExecutionContext& context);

}  // namespace quib
