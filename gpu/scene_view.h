// How texture operators draw a scene they cannot see: the scene family
// installs a drawer at registration, and GL CubeMap's scene path calls it.
#pragma once
#include <array>

#include "engine/output.h"
#include "engine/vecmath.h"

namespace quib {

struct SceneView {
  Vec3 position, rotation;  // rotation in degrees, as the cameras take it
  float fov = 60, zNear = 0.1f, zFar = 200;
  std::array<float, 4> clearColour{};  // the clear's alpha is always 1
};

// Clears, sets the camera of view for the current viewport and draws scene.
using SceneDrawer = void (*)(OutputObject& scene, const SceneView& view);

void setSceneDrawer(SceneDrawer drawer);
SceneDrawer sceneDrawer();  // null until the scene family is registered

}  // namespace quib
