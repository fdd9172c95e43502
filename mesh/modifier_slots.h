// Parameter slots of the modifiers, UV mapping, subdivision and reduction
// operators and of the UV bitmap generator, under the catalog's names.
#pragma once
#include "engine/named_slot.h"

namespace quib {
namespace slots {

namespace VertexNoize {
// These are slot indices within each operator's parameter block; a scalar parameter takes one
// slot.
inline constexpr int kDirection = 0, kSeed = 1, kDivX = 2, kDivY = 3, kDivZ = 4, kMultiplier = 5;
}
namespace Smooth {
inline constexpr int kSmoothness = 0, kSmoothnessIt = 1;
}
namespace Twist {
// Reference is a vector and fills slots 0 ... 2, so Axis starts at 3.
inline constexpr int kReference = 0, kAxis = 3, kAngle = 4;
}
namespace Bend {
inline constexpr int kAxis = 0, kAngle = 1;
}
namespace Taper {
inline constexpr int kAxis = 0, kEffect = 1, kAmount = 2, kCurve = 3;
}
namespace Mirror {
inline constexpr int kPlane = 0, kConnect = 1, kPosition = 2;
}
namespace Displace {
inline constexpr int kMultiplier = 0, kChannel = 1, kDirection = 2;
}
namespace Transform {
// Position, Rotation and Scale are vectors of three slots each, filling 1 ... 3, 4 ... 6 and 7 ...
// 9.
inline constexpr int kCount = 0, kPosition = 1, kRotation = 4, kScale = 7, kNoise = 10,
                     kDistribution = 11, kScaleUniformness = 12;
}
namespace SetTransform {
inline constexpr int kPosition = 0, kRotation = 3, kScale = 6, kPivot = 9;
}
namespace SetTransform2 {
// TimeIndex has a slot, but executeSetTransform2 reads only Param and the text parameter.
inline constexpr int kParam = 0, kFile = 1, kTimeIndex = 2;
}
namespace NullTransform {
inline constexpr int kTimeValue = 0, kHui = 1;
}
namespace Shake {
// As in SetTransform, the three vectors take slots 0 ... 8, and the scalars begin at 9.
inline constexpr int kPosition = 0, kRotation = 3, kScale = 6, kType = 9, kRandomness = 10,
                     kValue = 11, kScaleUniformness = 12;
}
namespace Collapse {
inline constexpr int kDummy = 0;
}
namespace UVW {
// Position, Rotation, Scale and Tile take three slots each, starting at 7, 10, 13 and 16.
inline constexpr int kType = 0, kChannel = 1, kFlipU = 2, kFlipV = 3, kCap = 4, kDepth = 5,
                     kPage = 6, kPosition = 7, kRotation = 10, kScale = 13, kTile = 16;
}
namespace NullUV {
inline constexpr int kChannel = 0, kHui = 1;
}
namespace Subdiv {
inline constexpr int kDiv = 0, kSharpness = 1, kSharpnessSM = 2;
}
namespace Reduction {
inline constexpr int kAmount = 0;
}
namespace UVLayout {  // the "UV" bitmap generator
// These are the slots of the "UV" bitmap generator, whose execute function is executeUVLayout.
inline constexpr int kSize = 0, kChannel = 1;
}

}  // namespace slots

SlotNames modifierSlotNames();

}  // namespace quib
