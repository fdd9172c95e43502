// "Offscreen Camera": the "Camera" operator's drawing into the node's own
// texture, with an optional depth-of-field composite.
#include "engine/context.h"
#include "gpu/gpu_state.h"
#include "gpu/ktexture.h"
#include "gpu/scene_view.h"
#include "gpu/shared_targets.h"
#include "material/kmaterial.h"
#include "material/texture_pass.h"
#include "mesh/draw_frustum.h"
#include "mesh/object_list.h"
#include "scene/kcamera.h"
#include "scene/kscene.h"
#include "scene/offscreen.h"

namespace quib {
namespace {

namespace s = slots::OffscreenCamera;

// Znear, Zfar, DOFFar and DOFFocal are integer slots held in hundredths, so 150 becomes 1.5.
float hundredths(int32_t value) { return static_cast<float>(value) * 0.01f; }

// Both the colour pass and the depth pass build their camera here, so the two images share one
// view.
KCamera cameraOf(const ExecutionContext& c) {
  KCamera camera;
  camera.set(c.vectorAt(s::kPosition), c.vectorAt(s::kRotation));
  camera.fov = c.floatAt(s::kFov);
  camera.zNear = hundredths(c.intAt(s::kZnear));
  camera.zFar = hundredths(c.intAt(s::kZfar));
  return camera;
}

// What "Camera" does, into whatever target is bound.
void colourPass(const ExecutionContext& c, KScene& scene) {
  KCamera camera = cameraOf(c);
  camera.apply();
  scene.camera = camera;
  // The eye position is stored before scene.render() so the render sees this camera's eye.
  gpuState().currentEyePosition = {camera.position.x, camera.position.y, camera.position.z};
  if (c.intAt(s::kClear) != 0) clearScreen(colourFromARGB(c.colourAt(s::kColor)));
  if (c.intAt(s::kRender) != 0) scene.render();
}

// Every object list's geometry, without materials, with the depth program.
void depthPass(const ExecutionContext& c, KScene& scene) {
  // The depth target is cleared to opaque black before the depth program draws into it.
  clearScreen({0, 0, 0, 1});
  KCamera camera = cameraOf(c);
  camera.apply();
  PassShader pass(kProgramDofDepth);
  // The depth program takes DOFFar and DOFFocal as scene units, for example 5000 and 1000 become
  // 50 and 10.
  pass.param(hundredths(c.intAt(s::kDOFFar)), hundredths(c.intAt(s::kDOFFocal)), 0);
  pass.drawWith([&] {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    ViewFrustum frustum;
    frustum.build();
    for (ObjectList* list : scene.objectLists)
      if (list) renderAll(*list, &frustum, 0, 1, 0);
  });
}

// A soft smaller copy of source into target.
bool shrinkPass(KTexture& target, KTexture& source, int32_t w, int32_t h, float second,
                int32_t sourceW, int32_t sourceH) {
  // A false return tells depthOfField to abandon the rest of the chain.
  if (!target.beginRender(w, h, false, true, 0, true, true)) return false;
  PassShader(kProgramDofDownsample)
      .param(1, 0, 1, 0)
      .param2(second, static_cast<float>(sourceW), static_cast<float>(sourceH))
      .texture(0, &source)
      .draw(source);
  target.endRender();
  return true;
}

// This relies on executeOffscreenCamera having already drawn the colour pass into kDofColour. It
// then renders depth, shrinks colour to half and quarter size, and composites all four textures
// into out.
void depthOfField(const ExecutionContext& c, KScene& scene, KTexture& out, int32_t w, int32_t h) {
  const bool depthOnly = c.intAt(s::kDOFDEPTH) == 1;
  KTexture& depth = depthOnly ? out : sharedTarget(SharedTarget::kDofDepth);
  if (!depth.beginRender(w, h, false, true, 0, false, true)) return;
  depthPass(c, scene);
  depth.endRender();
  if (depthOnly) return;  // the depth image itself is the output
  KTexture& colour = sharedTarget(SharedTarget::kDofColour);
  KTexture& half = sharedTarget(SharedTarget::kDofHalf);
  KTexture& quarter = sharedTarget(SharedTarget::kDofQuarter);
  // The mapping channel and blend are set on all four textures before any of them is sampled.
  for (KTexture* t : {&colour, &depth, &half, &quarter}) t->mappingChannel = 1, t->blend = 0;
  // Each step halves the previous one. A width of 1280 becomes 640 and then 320, and the source
  // size is passed as well.
  if (!shrinkPass(half, colour, w / 2, h / 2, 0, w, h)) return;
  if (!shrinkPass(quarter, half, w / 4, h / 4, 1, w / 2, h / 2)) return;
  if (!out.beginRender(w, h, false, true, 0, false, true)) return;
  PassShader(kProgramDofComposite)
      .texture(0, &colour)
      .texture(1, &depth)
      .texture(2, &half)
      .texture(3, &quarter)
      .draw(colour);
  out.endRender();
}

}  // namespace

void executeOffscreenCamera(ExecutionContext& c) {
  ensureGLReady();
  // The camera runs only when it has exactly one scene input.
  if (c.sceneInputs.size() != 1) return;
  auto* scene = dynamic_cast<KScene*>(c.sceneInputs[0]);
  if (!scene || !c.textureOutput) return;
  KTexture& out = outputTexture(c);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The current viewport is the base size that resolution codes 0 to 5 scale.
  int32_t w = viewport[2], h = viewport[3];
  resolveOffscreenSize(c.intAt(s::kOffscreenRes), w, h);
  // When DOFDEPTH is 1 the colour pass is skipped and only the depth image is produced.
  const bool dof = c.intAt(s::kDOF) != 0 || c.intAt(s::kDOFDEPTH) == 1;
  if (c.intAt(s::kDOFDEPTH) != 1) {
    // With DOF on, colour goes to the shared target that depthOfField composites from; otherwise
    // it goes straight into the output.
    KTexture& target = c.intAt(s::kDOF) != 0 ? sharedTarget(SharedTarget::kDofColour) : out;
    if (!target.beginRender(w, h, false, true, 0, false, true)) return;
    colourPass(c, *scene);
    target.endRender();
  }
  if (dof) depthOfField(c, *scene, out, w, h);
}

}  // namespace quib
