// A scene: the object lists and lights that feed a scene node, drawn when a
// camera asks: fog, up to eight lights, objects in z-index order, and the
// stencil shadows of each light.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/output.h"
#include "scene/kcamera.h"

namespace quib {

class ObjectList;
class KBaseObject;
class KLight;

class KScene : public OutputObject {
 public:
  std::vector<ObjectList*> objectLists;  // borrowed, in input order
  std::vector<KLight*> lights;           // borrowed, in input order
  KCamera camera;                        // the last camera that drew the scene
  std::array<float, 4> fogColor{};
  float fogDensity = 0, fogStart = 0, fogEnd = 0;

  // Draws into the current GL state; the camera has set the matrices and
  // the viewport.
  void render();

  // The objects in drawing order: z-index 0 as met, then the others by
  // ascending z-index, equal keys as met.
  std::vector<KBaseObject*> drawList() const;
  // The lights GL can take: the first eight.
  int usableLightCount() const;

 private:
  void applyFog() const;
};

std::unique_ptr<OutputObject> makeKScene();

}  // namespace quib
