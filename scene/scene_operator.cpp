// "Scene": gathers the object lists and lights of its inputs, and the fog.
#include "engine/context.h"
#include "material/kmaterial.h"
#include "mesh/object_list.h"
#include "scene/klight.h"
#include "scene/kscene.h"
#include "scene/operators.h"

namespace quib {

void executeScene(ExecutionContext& context) {
  auto* scene = dynamic_cast<KScene*>(context.sceneOutput);
  if (!scene) return;
  scene->objectLists.clear();
  scene->lights.clear();
  for (int i = 0; i < objectListInputCount(context); ++i) {
    if (ObjectList* list = inputObjectList(context, i)) scene->objectLists.push_back(list);
  }
  for (OutputObject* input : context.lightInputs) {
    if (auto* light = dynamic_cast<KLight*>(input)) scene->lights.push_back(light);
  }
  scene->fogColor = colourFromARGB(context.colourAt(0));
  scene->fogDensity = static_cast<float>(context.intAt(1)) / 1000.0f;
  scene->fogStart = context.floatAt(2);
  scene->fogEnd = context.floatAt(3);
}

}  // namespace quib
