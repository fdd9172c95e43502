// Bitmap distortions (Displacement, Sphere Distort, Zoom / Rotate, Twirl,
// Resize/Place): each output pixel takes its value from one computed source
// position of the first input.
#pragma once
#include "engine/context.h"

namespace quib {

void executeDisplacement(ExecutionContext& c);
void executeSphereDistort(ExecutionContext& c);
void executeZoomRotate(ExecutionContext& c);
void executeTwirl(ExecutionContext& c);
void executeResizePlace(ExecutionContext& c);

}  // namespace quib
