// Bitmap generators: operators that need no input bitmap. Each takes its
// side from its first parameter, Size, allocates its output and fills it.
#pragma once
#include "engine/context.h"

namespace quib {

void executeFill(ExecutionContext& c);
void executeChecker(ExecutionContext& c);
void executeCircle(ExecutionContext& c);
void executeRectangle(ExecutionContext& c);
void executeGradient(ExecutionContext& c);
void executePlasma(ExecutionContext& c);
void executePoints(ExecutionContext& c);
void executeMaze(ExecutionContext& c);
void executeMotion(ExecutionContext& c);
void executeText(ExecutionContext& c);
void executeWebpage(ExecutionContext& c);
void executePerlin(ExecutionContext& c);
void executeCellular(ExecutionContext& c);

}  // namespace quib
