// The value slots the scene family's operators read, under the catalog's
// class and parameter names. A vector parameter takes three slots from its
// constant on.
#pragma once
#include "engine/named_slot.h"

namespace quib {

namespace slots {
namespace Scene {
inline constexpr int kFogColor = 0, kFogDense = 1, kFogStart = 2, kFogEnd = 3;
}
namespace LightInf {
inline constexpr int kDiffuse = 1, kAzimuth = 3, kElevation = 4, kShadowOpacity = 5;
}
namespace LightLocal {
inline constexpr int kDiffuse = 1, kPosition = 3, kAttenuation = 6, kShadowOpacity = 7,
                     kShadowScissor = 8;
}
namespace Spotlight {
inline constexpr int kColor = 0, kMultiplier = 1, kPosition = 2, kDirection = 5,
                     kSpotBeamAngle = 8, kSpotCutoffAngle = 9, kAttenuation = 10,
                     kShadowOpacity = 11, kShadowScissor = 12;
}
namespace Camera {
inline constexpr int kPosition = 0, kRotation = 3, kFov = 6, kZnear = 7, kZfar = 8, kColor = 9,
                     kClear = 10;
}
namespace Camera2 {
inline constexpr int kParam = 0, kFov = 3, kZnear = 4, kZfar = 5, kColor = 6, kClear = 7;
}
namespace PanCamera {
inline constexpr int kPosition = 0, kRotation = 3, kFovX = 6, kZnear = 8, kZfar = 9,
                     kSlices = 10;
}
}  // namespace slots

// Every constant above with its catalog names.
SlotNames sceneSlotNames();

}  // namespace quib
