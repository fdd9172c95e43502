/*
 * Registers the Material and Set Material operators after installing the hooks that let object
 * slots copy, make and destroy materials and shaders.
 */
#include "material/register.h"

#include "engine/catalog.h"
#include "engine/log.h"
#include "material/operators.h"
#include "material/slot_hooks.h"

namespace quib {

namespace {

constexpr OperatorBinding kMaterialOperators[] = {
    {"Material", executeMaterial},
    {"Set Material", executeSetMaterial},
};

}  // namespace

bool registerMaterialOperators(OperatorRegistry& registry) {
  // The hooks go in first, so they are set even when binding a name fails.
  installMaterialSlotHooks();
  return bindOperators(registry, kMaterialOperators, "Material");
}

}  // namespace quib
