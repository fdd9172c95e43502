// Bitmap filters: colour corrections, blurs, dithering, relief, glow.
// Each reads the first input bitmap (Bump also the second) and writes
// every pixel of an output of the same side; without an input the output
// is left as it was.
#pragma once
#include "engine/context.h"

namespace quib {

void executeBlur(ExecutionContext& c);
void executeBrightnessContrast(ExecutionContext& c);
void executeDithering(ExecutionContext& c);
void executeBump(ExecutionContext& c);
void executeClamp(ExecutionContext& c);
void executeColorize(ExecutionContext& c);
void executeColorVar(ExecutionContext& c);
void executeDiffusion(ExecutionContext& c);
void executeHueSaturation(ExecutionContext& c);
void executePosterize(ExecutionContext& c);
void executeSolarize(ExecutionContext& c);
void executeToneMap(ExecutionContext& c);
void executeToNormalMap(ExecutionContext& c);

}  // namespace quib
