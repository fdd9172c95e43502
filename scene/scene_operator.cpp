// "Scene": gathers the object lists and lights of its inputs, and the fog.
#include "engine/context.h"
#include "material/kmaterial.h"
#include "mesh/object_list.h"
#include "scene/klight.h"
#include "scene/kscene.h"
#include "scene/operators.h"
#include "scene/slots.h"

namespace quib {

// Rebuilds the scene's object and light lists from the current inputs on every run.
void executeScene(ExecutionContext& context) {
  auto* scene = dynamic_cast<KScene*>(context.sceneOutput);
  if (!scene) return;
  // Both lists are emptied first so entries do not pile up across runs. Null object lists and
  // inputs that are not KLights are skipped.
  scene->objectLists.clear();
  scene->lights.clear();
  for (int i = 0; i < objectListInputCount(context); ++i) {
    if (ObjectList* list = inputObjectList(context, i)) scene->objectLists.push_back(list);
  }
  for (OutputObject* input : context.lightInputs) {
    if (auto* light = dynamic_cast<KLight*>(input)) scene->lights.push_back(light);
  }
  using namespace slots::Scene;
  scene->fogColor = colourFromARGB(context.colourAt(kFogColor));
  // FogDense is held in thousandths, so 25 gives a density of 0.025.
  scene->fogDensity = static_cast<float>(context.intAt(kFogDense)) / 1000.0f;
  scene->fogStart = context.floatAt(kFogStart);
  scene->fogEnd = context.floatAt(kFogEnd);
}

}  // namespace quib
