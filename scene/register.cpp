#include "scene/register.h"

#include "engine/catalog.h"
#include "engine/log.h"
#include "engine/output.h"
#include "scene/klight.h"
#include "scene/kscene.h"
#include "scene/operators.h"

namespace quib {

namespace {

struct Binding {
  const char* name;
  ExecuteFn execute;
};

constexpr Binding kSceneOperators[] = {
    {"Scene", executeScene},
    {"Light inf.", executeLightInf},
    {"Light local", executeLightLocal},
    {"Spotlight", executeSpotlight},
    {"Camera", executeCamera},
    {"Camera2", executeCamera2},
    {"PanCamera", executePanCamera},
};

}  // namespace

bool registerSceneOperators(OperatorRegistry& registry) {
  outputKinds().scene = makeKScene;
  outputKinds().light = makeKLight;
  bool all = true;
  for (const Binding& b : kSceneOperators) {
    if (!registry.bind(b.name, b.execute)) {
      log("scene operators: the catalog has no class \"%s\"", b.name);
      all = false;
    }
  }
  return all;
}

}  // namespace quib
