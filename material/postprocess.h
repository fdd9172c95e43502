// Operators that redraw textures through render passes: read-back into a
// bitmap, shrinking, the post-processing filters and the noise generator.
// They draw with a temporary material or a plain shader of the fixed-program
// table, so they live with the materials.
#pragma once
#include "engine/named_slot.h"

namespace quib {

struct ExecutionContext;
class OperatorRegistry;

namespace slots {
namespace Resize {
inline constexpr int kResolution = 0, kFiltering = 1;
}
namespace PPBRCR {
inline constexpr int kBrightness = 0, kContrast = 1, kGamma = 2, kNoise = 3, kSeed = 4,
                     kNoiseUniformness = 5, kCount = 6;
}
namespace PPBlur {
inline constexpr int kBluriness = 0, kBrightness = 1, kContrast = 2, kTreshhold = 3, kMode = 4;
}
namespace PPHSI {
inline constexpr int kHueScale = 0, kHueBias = 1, kSaturationScale = 2, kSaturationBias = 3,
                     kIntensityScale = 4, kIntensityBias = 5, kCount = 6;
}
namespace PPSharpen {
inline constexpr int kSharpness = 0, kIntensity = 1, kCount = 2;
}
namespace PPEdgeDetect {
inline constexpr int kWidth = 0, kIntensity = 1, kBrightness = 2, kCount = 3;
}
namespace PPPosterize {
inline constexpr int kValue = 0, kCount = 1;
}
namespace PPDisplace {
inline constexpr int kShiftX = 0, kShiftY = 1, kMix = 2, kOffsetX = 3, kOffsetY = 4, kCount = 5;
}
namespace GenPerlin {
inline constexpr int kWidth = 0, kHeight = 1, kPosX = 2, kPosY = 3, kScaleX = 4, kScaleY = 5,
                     kOctave = 6, kAmpScale = 7, kFunc = 8;
}
}  // namespace slots

void executeGL2Bitmap(ExecutionContext& context);
void executeResize(ExecutionContext& context);
void executePPBRCR(ExecutionContext& context);
void executePPBlur(ExecutionContext& context);
void executePPHSI(ExecutionContext& context);
void executePPSharpen(ExecutionContext& context);
void executePPEdgeDetect(ExecutionContext& context);
void executePPPosterize(ExecutionContext& context);
void executePPDisplace(ExecutionContext& context);
void executeGenPerlin(ExecutionContext& context);

bool registerPostProcessOperators(OperatorRegistry& registry);
SlotNames postProcessSlotNames();

}  // namespace quib
