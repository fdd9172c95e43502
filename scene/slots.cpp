/*
 * Pairs each scene-family slot constant from slots.h with its catalog class and parameter name,
 * and sceneSlotNames returns this table. Its class names are the same strings the scene operators
 * are bound under.
 */
#include "scene/slots.h"

namespace quib {

namespace {

using namespace slots;

// The gaps come from vector parameters taking three slots. Light local's Position covers 3 to 5,
// so Attenuation is 6, and Spotlight's Position (2 to 4) and Direction (5 to 7) put SpotBeamAngle
// at 8.
constexpr NamedSlot kSceneSlots[] = {
    {"Scene", "FogColor", Scene::kFogColor},
    {"Scene", "FogDense", Scene::kFogDense},
    {"Scene", "FogStart", Scene::kFogStart},
    {"Scene", "FogEnd", Scene::kFogEnd},
    {"Light inf.", "Diffuse", LightInf::kDiffuse},
    {"Light inf.", "Azimuth", LightInf::kAzimuth},
    {"Light inf.", "Elevation", LightInf::kElevation},
    {"Light inf.", "ShadowOpacity", LightInf::kShadowOpacity},
    {"Light local", "Diffuse", LightLocal::kDiffuse},
    {"Light local", "Position", LightLocal::kPosition},
    {"Light local", "Attenuation", LightLocal::kAttenuation},
    {"Light local", "ShadowOpacity", LightLocal::kShadowOpacity},
    {"Light local", "ShadowScissor", LightLocal::kShadowScissor},
    {"Spotlight", "Color", Spotlight::kColor},
    {"Spotlight", "Multiplier", Spotlight::kMultiplier},
    {"Spotlight", "Position", Spotlight::kPosition},
    {"Spotlight", "Direction", Spotlight::kDirection},
    {"Spotlight", "SpotBeamAngle", Spotlight::kSpotBeamAngle},
    {"Spotlight", "SpotCutoffAngle", Spotlight::kSpotCutoffAngle},
    {"Spotlight", "Attenuation", Spotlight::kAttenuation},
    {"Spotlight", "ShadowOpacity", Spotlight::kShadowOpacity},
    {"Spotlight", "ShadowScissor", Spotlight::kShadowScissor},
    {"Camera", "Position", Camera::kPosition},
    {"Camera", "Rotation", Camera::kRotation},
    {"Camera", "Fov", Camera::kFov},
    {"Camera", "Znear", Camera::kZnear},
    {"Camera", "Zfar", Camera::kZfar},
    {"Camera", "Color", Camera::kColor},
    {"Camera", "Clear", Camera::kClear},
    {"Camera2", "Param", Camera2::kParam},
    {"Camera2", "Fov", Camera2::kFov},
    {"Camera2", "Znear", Camera2::kZnear},
    {"Camera2", "Zfar", Camera2::kZfar},
    {"Camera2", "Color", Camera2::kColor},
    {"Camera2", "Clear", Camera2::kClear},
    {"PanCamera", "Position", PanCamera::kPosition},
    {"PanCamera", "Rotation", PanCamera::kRotation},
    {"PanCamera", "FovX", PanCamera::kFovX},
    {"PanCamera", "Znear", PanCamera::kZnear},
    {"PanCamera", "Zfar", PanCamera::kZfar},
    {"PanCamera", "Slices", PanCamera::kSlices},
};

}  // namespace

// The table covers the Scene, light and camera operators alike.
SlotNames sceneSlotNames() { return kSceneSlots; }

}  // namespace quib
