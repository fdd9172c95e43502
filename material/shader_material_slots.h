// The parameter slots of "ShaderMaterial", in the catalog's order.
#pragma once
#include "engine/named_slot.h"

namespace quib {

namespace slots::ShaderMaterial {
// The indices run one per cell from 0. A parameter that takes several cells moves every later
// index, so inserting a slot shifts all the numbers after it.
inline constexpr int kAmbient = 0;
inline constexpr int kDiffuse = 1;
inline constexpr int kSpecular = 2;
inline constexpr int kEmissive = 3;
inline constexpr int kTranslucency = 4;
inline constexpr int kSpecularExponent = 5;
inline constexpr int kReflectivity = 6;
inline constexpr int kFresnel = 7;
inline constexpr int kFresnelMinScaleExp = 8;  // vec3, 8..10
// The value is 11, not 9, because the three cells from 8 come first: Fresnel_Min_Scale_Exp's last
// component is cell 10.
inline constexpr int kClearCoatReflections = 11;
inline constexpr int kIndexOfRefraction = 12;
inline constexpr int kColoredReflections = 13;
inline constexpr int kBumpHeight = 14;
inline constexpr int kTransparency = 15;
inline constexpr int kEmissiveMultiplier = 16;
inline constexpr int kFlakeIntensity = 17;
inline constexpr int kBaseTextureBlend = 18;
inline constexpr int kSpecularTextureBlend = 19;
inline constexpr int kRefractionTextureBlend = 20;
inline constexpr int kBaseTextureScreenPosX = 21;
inline constexpr int kBaseTextureScreenPosY = 22;
inline constexpr int kBaseTextureScreenScaleX = 23;
inline constexpr int kBaseTextureScreenScaleY = 24;
inline constexpr int kDisplaceScaleX = 25;
inline constexpr int kDisplaceScaleY = 26;
// From here the indices rise by one per slot up to kWireframe = 42. The slots therefore span 43
// cells, although only 41 constants are named.
inline constexpr int kBaseTexture = 27;
inline constexpr int kDisplaceTexture = 28;
inline constexpr int kSpecularTexture = 29;
inline constexpr int kReflectionTexture = 30;
inline constexpr int kRefractionTexture = 31;
inline constexpr int kBumpTexture = 32;
inline constexpr int kFlakeTexture = 33;
inline constexpr int kTransparencyTexture = 34;
inline constexpr int kBaseTextureScreenSpace = 35;
inline constexpr int kDisplaceTextureDestination = 36;
inline constexpr int kTransparencyTextureChannel = 37;
inline constexpr int kBlend = 38;
inline constexpr int kDepthTest = 39;
inline constexpr int kDepthWrite = 40;
inline constexpr int kCulling = 41;
inline constexpr int kWireframe = 42;
}  // namespace slots::ShaderMaterial

// Returns the table that pairs each of these constants with its text name.
SlotNames shaderMaterialSlotNames();

}  // namespace quib
