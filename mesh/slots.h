// The value slots the mesh family's operators read, under the catalog's
// class and parameter names. A vector parameter takes three slots from its
// constant on.
#pragma once
#include "engine/named_slot.h"

namespace quib {

namespace slots {
namespace Shape {
inline constexpr int kTessX = 0, kTessY = 1, kType = 2, kPar1 = 3, kPar2 = 6, kOffset = 9;
}
namespace Box {
inline constexpr int kAutoMap = 0;
}
namespace Sponge {
inline constexpr int kIterations = 0, kVariation1 = 1, kVariation2 = 2, kSeed = 3;
}
namespace LoadF3D {
inline constexpr int kParam = 5, kExtra = 6;
}
namespace Clone {
inline constexpr int kCount = 0, kPosition = 1, kRotation = 4, kScale = 7, kNoise = 10,
                     kDistribution = 11, kScaleUniformness = 12;
}
namespace Particles {
inline constexpr int kCount = 0, kPointSize = 1, kSlot = 2, kAnimate = 3;
}
namespace MeshOptions {
inline constexpr int kSmoothingAngle = 0, kReceiveShadow = 1, kCastShadow = 2, kSide = 3,
                     kOcclusionQuery = 4, kPolygonOffset = 5, kPolygonOffsetMultiplier = 6,
                     kScreenAlign = 7, kDepthSort = 8, kZIndex = 9, kVisibility = 10,
                     kShowBoundingVolumes = 11, kShowNormals = 12;
}
namespace Material {
inline constexpr int kAmbient = 0, kDiffuse = 1, kSpecular = 2, kSpecularExponent = 3,
                     kTransparency = 4, kLightMode = 5, kBlend = 6, kDepthTest = 7,
                     kDepthWrite = 8, kCulling = 9, kWireframe = 10, kAlphaTest = 11,
                     kTreshhold = 12;
}
namespace Shader {
inline constexpr int kShader = 0, kAmbient = 1, kDiffuse = 2, kSpecular = 3, kSpecularExponent = 4,
                     kParam = 5, kBlend = 8, kDepthTest = 9, kDepthWrite = 10, kCulling = 11,
                     kWireframe = 12, kAlphaTest = 13, kTreshhold = 14;
}
}  // namespace slots

// Every constant above with its catalog names.
SlotNames meshSlotNames();

}  // namespace quib
