/*
 * Registers the three off-screen operators under the "Off-screen" group and installs drawSceneView
 * as the drawer for scene views, and offscreenSlotNames hands out a table that pairs each
 * off-screen slot constant with its catalog class and parameter name. The class names in the slot
 * table match the names in the operator bindings.
 */
#include "engine/catalog.h"
#include "gpu/scene_view.h"
#include "scene/kcamera.h"
#include "scene/kscene.h"
#include "scene/offscreen.h"

namespace quib {
namespace {

// Each name here has to exist in the catalog for bindOperators to bind it.
constexpr OperatorBinding kOffscreenOperators[] = {
    {"Offscreen Camera", executeOffscreenCamera},
    {"Overlay", executeOverlay},
    {"Lines", executeLines},
};

// Vector parameters take three slots, which is why Position at 0 is followed by Rotation at 3, and
// Fov comes at 6.
constexpr NamedSlot kOffscreenSlots[] = {
    {"Offscreen Camera", "Position", slots::OffscreenCamera::kPosition},
    {"Offscreen Camera", "Rotation", slots::OffscreenCamera::kRotation},
    {"Offscreen Camera", "Fov", slots::OffscreenCamera::kFov},
    {"Offscreen Camera", "Znear", slots::OffscreenCamera::kZnear},
    {"Offscreen Camera", "Zfar", slots::OffscreenCamera::kZfar},
    {"Offscreen Camera", "Color", slots::OffscreenCamera::kColor},
    {"Offscreen Camera", "Clear", slots::OffscreenCamera::kClear},
    {"Offscreen Camera", "OffscreenRes", slots::OffscreenCamera::kOffscreenRes},
    {"Offscreen Camera", "DOF", slots::OffscreenCamera::kDOF},
    {"Offscreen Camera", "DOFFar", slots::OffscreenCamera::kDOFFar},
    {"Offscreen Camera", "DOFFocal", slots::OffscreenCamera::kDOFFocal},
    {"Offscreen Camera", "DOFDEPTH", slots::OffscreenCamera::kDOFDEPTH},
    {"Offscreen Camera", "Render", slots::OffscreenCamera::kRender},
    {"Offscreen Camera", "Antialiasing", slots::OffscreenCamera::kAntialiasing},
    {"Overlay", "Pos", slots::Overlay::kPos},
    {"Overlay", "Blend", slots::Overlay::kBlend},
    {"Overlay", "Brightness", slots::Overlay::kBrightness},
    {"Overlay", "Count", slots::Overlay::kCount},
    {"Overlay", "DeltaPos", slots::Overlay::kDeltaPos},
    {"Overlay", "Noise", slots::Overlay::kNoise},
    {"Lines", "OffscreenRes", slots::Lines::kOffscreenRes},
    {"Lines", "BGColor", slots::Lines::kBGColor},
    {"Lines", "LineColor", slots::Lines::kLineColor},
    {"Lines", "LineWidthMin", slots::Lines::kLineWidthMin},
    {"Lines", "LineWidthMax", slots::Lines::kLineWidthMax},
    {"Lines", "Size", slots::Lines::kSize},
    {"Lines", "X", slots::Lines::kX},
    {"Lines", "Y", slots::Lines::kY},
};

// GL CubeMap's views of a scene: its own camera, the shadow state fresh.
void drawSceneView(OutputObject& output, const SceneView& view) {
  // Only a KScene output is drawn. Any other output returns before the clear, which leaves the
  // target untouched.
  auto* scene = dynamic_cast<KScene*>(&output);
  if (!scene) return;
  clearScreen(view.clearColour);
  KCamera camera;
  camera.set(view.position, view.rotation);
  camera.fov = view.fov;
  camera.zNear = view.zNear;
  camera.zFar = view.zFar;
  // The camera is applied before render so the scene draws through this view. The view's zNear and
  // zFar are used as given, not read in hundredths like the Offscreen Camera's slots.
  camera.apply();
  scene->render();
}

}  // namespace

bool registerOffscreenOperators(OperatorRegistry& registry) {
  // The drawer is installed first and stays installed even when binding fails.
  setSceneDrawer(drawSceneView);
  return bindOperators(registry, kOffscreenOperators, "Off-screen");
}

// The table exposed here lists every off-screen operator's slots.
SlotNames offscreenSlotNames() { return kOffscreenSlots; }

}  // namespace quib
