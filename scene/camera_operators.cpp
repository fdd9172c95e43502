// "Camera", "Camera2" and "PanCamera": set the projection and view, clear,
// and draw their one scene.
#include <cmath>
#include <optional>

#include "engine/context.h"
#include "engine/document.h"
#include "engine/log.h"
#include "gpu/gpu_state.h"
#include "material/kmaterial.h"
#include "platform/gl.h"
#include "scene/camera_path.h"
#include "scene/kcamera.h"
#include "scene/kscene.h"
#include "scene/operators.h"
#include "scene/slots.h"

namespace quib {

namespace {

// The one scene a camera draws; none unless exactly one is connected.
KScene* onlyScene(ExecutionContext& context) {
  // No scene input, or two or more, makes every camera draw nothing; an input that is not a KScene
  // also gives null through the cast.
  if (context.sceneInputs.size() != 1) return nullptr;
  return dynamic_cast<KScene*>(context.sceneInputs[0]);
}

// The near and far slots hold hundredths: 10 becomes 0.1 and 20000 becomes 200.
float hundredths(int32_t value) { return static_cast<float>(value) * 0.01f; }

void clearIfAsked(const ExecutionContext& context, int colourSlot, int clearSlot) {
  // Any non-zero clear slot clears colour and depth, which also marks the depth as cleared for the
  // next KScene::render.
  if (context.intAt(clearSlot) != 0) clearScreen(colourFromARGB(context.colourAt(colourSlot)));
}

void publishEye(const Vec4& position) {
  gpuState().currentEyePosition = {position.x, position.y, position.z};
}

}  // namespace

// The matrices are loaded before the clear and render, because KScene::render reads the modelview
// to find the eye and build its frustum.
void executeCamera(ExecutionContext& context) {
  KScene* scene = onlyScene(context);
  if (!scene) return;
  ensureGLReady();
  using namespace slots::Camera;
  KCamera camera;
  camera.set(context.vectorAt(kPosition), context.vectorAt(kRotation));
  camera.fov = context.floatAt(kFov);
  camera.zNear = hundredths(context.intAt(kZnear));
  camera.zFar = hundredths(context.intAt(kZfar));
  camera.apply();
  scene->camera = camera;
  publishEye(camera.position);
  clearIfAsked(context, kColor, kClear);
  scene->render();
}

void executeCamera2(ExecutionContext& context) {
  KScene* scene = onlyScene(context);
  if (!scene) return;
  // A missing embedded file is logged here; a path that fails to parse has already been logged by
  // parseCameraPath, so it returns quietly.
  const std::optional<EmbeddedFile> file = parseEmbeddedFile(context.textParam());
  if (!file) {
    log("Camera2: no camera path is embedded; nothing is drawn");
    return;
  }
  const std::optional<CameraPath> path = parseCameraPath(file->data);
  if (!path) return;
  ensureGLReady();
  // The path gives the eye's positions only; the view keeps looking along
  // +y with +z up.
  using namespace slots::Camera2;
  KCamera camera;
  // Only the translation row of the sampled matrix is used; its three rotation rows are dropped.
  const Mat34 m = path->at(context.floatAt(kParam));
  camera.position = {m.t.x, m.t.y, m.t.z, 0};
  camera.fov = context.floatAt(kFov);
  camera.zNear = hundredths(context.intAt(kZnear));
  camera.zFar = hundredths(context.intAt(kZfar));
  camera.apply();
  publishEye(camera.position);
  clearIfAsked(context, kColor, kClear);
  scene->render();
}

void executePanCamera(ExecutionContext& context) {
  KScene* scene = onlyScene(context);
  if (!scene) return;
  using namespace slots::PanCamera;
  const int32_t slices = context.intAt(kSlices);
  // Zero or negative slices draw nothing.
  if (slices <= 0) return;
  ensureGLReady();
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float n = static_cast<float>(slices);
  // Example: a 1000-pixel viewport in 3 slices gives 333 pixels each, so the last pixel column
  // stays undrawn.
  const int sliceWidth = static_cast<int>(static_cast<float>(viewport[2]) / n);
  if (sliceWidth < 1) {
    log("PanCamera: %d slices do not fit a %d-pixel viewport; nothing is drawn", slices,
        viewport[2]);
    return;
  }
  const float fovX = static_cast<float>(context.intAt(kFovX));
  KCamera camera;
  camera.set(context.vectorAt(kPosition), context.vectorAt(kRotation));
  // Each slice gets its share of the horizontal span plus half a degree as its vertical fov: 90
  // over 3 slices gives 30.5.
  camera.fov = fovX / n + 0.5f;
  camera.zNear = hundredths(context.intAt(kZnear));
  camera.zFar = hundredths(context.intAt(kZfar));
  // The colour stays; depth left from another view (or an earlier frame of
  // this one) would hide every slice.
  glClear(GL_DEPTH_BUFFER_BIT);
  for (int32_t s = 0; s < slices; ++s) {
    glViewport(s * sliceWidth, viewport[1], sliceWidth, viewport[3]);
    // apply sets the camera's aspect from the slice viewport; applySlice then reloads both
    // matrices with aspect 1.
    camera.apply();
    // Slices centre on the forward axis: with 3 slices and fovX 90 the angles are −30, 0 and 30
    // degrees.
    const float angle = (static_cast<float>(s) - n / 2 + 0.5f) * (fovX / n);
    camera.applySlice(angle, 1.0f);
    scene->render();
  }
  // The full viewport comes back so that later nodes draw across the whole area.
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace quib
