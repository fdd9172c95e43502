// The parameter slots the bitmap operators read, under the catalog's names.
#pragma once
#include "engine/named_slot.h"

namespace quib {
namespace slots {

namespace Fill {
// Every generator keeps Size at slot 0, the first item of its catalog row; the other indices
// follow the order of that row.
inline constexpr int kSize = 0, kColor = 1;
}
namespace Checker {
inline constexpr int kSize = 0, kU = 1, kV = 2;
}
namespace Circle {
inline constexpr int kSize = 0, kPosX = 1, kPosY = 2, kInnerRadius = 3, kOuterRadius = 4;
}
namespace Rectangle {
inline constexpr int kSize = 0, kPosX = 1, kPosY = 2, kSizeX = 3, kSizeY = 4;
}
namespace Gradient {
inline constexpr int kSize = 0, kMin = 1, kMax = 2, kIntensityMin = 3, kIntensityMax = 4,
                     kErrorDiffusion = 5;
}
namespace Plasma {
// The gaps are vector slots. ScaleX, ScaleY and AmplitudeX each span three slots, so ScaleY starts
// at 1 + 3 = 4 and AmplitudeY at 10, which covers slots 10 to 12 of Plasma's 13.
inline constexpr int kSize = 0, kScaleX = 1, kScaleY = 4, kAmplitudeX = 7, kAmplitudeY = 10;
}
namespace Points {
inline constexpr int kSize = 0, kColor = 1, kCount = 2, kSeed = 3;
}
namespace Maze {
inline constexpr int kSize = 0, kStartPosX = 1, kStartPosY = 2, kSeed = 3, kIterations = 4,
                     kLength = 5, kLengthVariation = 6;
}
namespace Motion {
inline constexpr int kSize = 0, kIterations = 1, kSeed = 2, kWalkLength = 3, kProbability = 4,
                     kType = 5;
}
namespace Text {
// Text is at slot 1, the second parameter, which is the position OperatorClass::hasTextParam()
// checks.
inline constexpr int kSize = 0, kText = 1, kPosX = 2, kPosY = 3, kFontSize = 4, kLetterSpace = 5,
                     kStyle = 6, kFormat = 7, kFont = 8, kAASampling = 9;
}
namespace Webpage {
inline constexpr int kSize = 0, kUrl = 1;
}
namespace Perlin {
inline constexpr int kSize = 0, kOctave = 1, kSeed = 2, kAmpScale = 3, kFunc = 4;
}
namespace Cellular {
// Basis is a vector, so it fills slots 6 to 8 and the class has 9 slots in all.
inline constexpr int kSize = 0, kCells = 1, kSeed = 2, kFunc = 3, kAmp = 4, kVar = 5, kBasis = 6;
}
namespace Blur {
// Filters have no Size parameter, so their slots start at 0 with the first item of their catalog
// row.
inline constexpr int kX = 0, kY = 1, kMul = 2, kIterations = 3, kBoundary = 4;
}
namespace BrightnessContrast {
inline constexpr int kBrightness = 0, kContrast = 1, kGamma = 2;
}
namespace Dithering {
inline constexpr int kBitDepth = 0, kAlgorithm = 1;
}
namespace Bump {
inline constexpr int kAzimuth = 0, kElevation = 1, kForce = 2, kMul = 3;
}
namespace Clamp {
// A colour takes one slot holding its ARGB word, so Min comes right after Color at slot 1.
inline constexpr int kColor = 0, kMin = 1, kMax = 2, kType = 3;
}
namespace Colorize {
inline constexpr int kDarkColor = 0, kMiddleColor = 1, kLightColor = 2, kWeight = 3;
}
namespace ColorVar {
// The spelling matches the catalog's parameter name.
inline constexpr int kGreenMangenta = 0, kYellowBlue = 1, kBlackWhite = 2;
}
namespace Diffusion {
inline constexpr int kVal = 0, kStrength = 1, kFalloff = 2, kDirection = 3;
}
namespace Displacement {
inline constexpr int kShiftX = 0, kShiftY = 1;
}
namespace HueSaturation {
inline constexpr int kHue = 0, kSaturation = 1;
}
namespace LoadJPEG {
inline constexpr int kImgNo = 0, kFitScreen = 1;
}
namespace LoadPNG {
// File is a text parameter at slot 1, so Load PNG counts as having a text parameter and Load JPEG
// does not.
inline constexpr int kImgNo = 0, kFile = 1, kFitScreen = 2;
}
namespace Mixer {
inline constexpr int kType = 0;
}
namespace Posterize {
inline constexpr int kLevel = 0;
}
namespace ResizePlace {
inline constexpr int kSize = 0, kFiltering = 1, kPosX = 2, kPosY = 3, kSizeX = 4, kSizeY = 5;
}
namespace Solarize {
inline constexpr int kAmount = 0;
}
namespace SphereDistort {
inline constexpr int kMappingType = 0;
}
namespace ToneMap {
inline constexpr int kMidZone = 0;
}
namespace Twirl {
inline constexpr int kPosX = 0, kPosY = 1, kAngle = 2, kScale = 3;
}
namespace ZoomRotate {
// These are eight single-slot parameters, matching the slot count of 8 in the Zoom / Rotate row.
inline constexpr int kOffsetX = 0, kOffsetY = 1, kAnchorX = 2, kAnchorY = 3, kAngle = 4, kZoomX = 5,
                     kZoomY = 6, kBoundary = 7;
}

}  // namespace slots

// Every name above with its catalog class and parameter.
SlotNames bitmapSlotNames();

}  // namespace quib
