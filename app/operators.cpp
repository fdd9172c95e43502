#include "app/operators.h"

#include "bitmap/register.h"
#include "bitmap/slots.h"
#include "engine/log.h"
#include "gpu/register.h"
#include "gpu/slots.h"
#include "mesh/material_operators.h"
#include "mesh/mesh_options.h"
#include "mesh/register.h"
#include "mesh/slots.h"
#include "scene/register.h"
#include "scene/slots.h"

namespace quib {

bool registerAllOperators(OperatorRegistry& registry) {
  bool allKnown = registerBitmapOperators(registry);
  allKnown &= registerGpuOperators(registry);
  allKnown &= registerMeshOperators(registry);
  allKnown &= registerMeshDrawingOperators(registry);
  allKnown &= registerMaterialOperators(registry);
  allKnown &= registerSceneOperators(registry);
  // The text family joins here as it lands.
  if (!allKnown) log("Operator registration: a family names a class the catalog lacks.\n");
  return allKnown;
}

std::vector<SlotNames> allSlotNames() {
  // One line per family table; each family adds its own as it names its slots.
  return {
      bitmapSlotNames(),
      gpuSlotNames(),
      meshSlotNames(),
      sceneSlotNames(),
  };
}

}  // namespace quib
