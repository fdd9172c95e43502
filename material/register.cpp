#include "material/register.h"

#include "engine/catalog.h"
#include "engine/log.h"
#include "material/operators.h"
#include "material/slot_hooks.h"

namespace quib {

namespace {

struct Binding {
  const char* name;
  ExecuteFn execute;
};

constexpr Binding kMaterialOperators[] = {
    {"Material", executeMaterial},
    {"Set Material", executeSetMaterial},
};

}  // namespace

bool registerMaterialOperators(OperatorRegistry& registry) {
  installMaterialSlotHooks();
  bool all = true;
  for (const Binding& b : kMaterialOperators) {
    if (!registry.bind(b.name, b.execute)) {
      log("material operators: the catalog has no class \"%s\"", b.name);
      all = false;
    }
  }
  return all;
}

}  // namespace quib
