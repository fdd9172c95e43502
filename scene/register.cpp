/*
 * Registers the scene family by setting the factories that build scene and light outputs, then
 * binding the seven scene execute functions to their catalog names under "Scene".
 */
#include "scene/register.h"

#include "engine/catalog.h"
#include "engine/log.h"
#include "engine/output.h"
#include "scene/klight.h"
#include "scene/kscene.h"
#include "scene/operators.h"

namespace quib {

namespace {

constexpr OperatorBinding kSceneOperators[] = {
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
  // The output factories are set before binding and stay set even if a name fails to bind.
  outputKinds().scene = makeKScene;
  outputKinds().light = makeKLight;
  return bindOperators(registry, kSceneOperators, "Scene");
}

}  // namespace quib
