/*
 * Holds one process-wide SceneDrawer, set by setSceneDrawer and read back by sceneDrawer.
 */
#include "gpu/scene_view.h"

namespace quib {
namespace {

SceneDrawer& installed() {
  static SceneDrawer drawer = nullptr;
  return drawer;
}

}  // namespace

void setSceneDrawer(SceneDrawer drawer) { installed() = drawer; }
SceneDrawer sceneDrawer() { return installed(); }

}  // namespace quib
