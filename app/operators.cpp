#include "app/operators.h"

#include "bitmap/register.h"
#include "engine/log.h"
#include "gpu/register.h"
#include "gpu/video_texture.h"
#include "mesh/material_operators.h"
#include "mesh/mesh_options.h"
#include "mesh/particles.h"
#include "mesh/register.h"
#include "scene/register.h"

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
      loadAVISlotNames(),
      particleSlotNames(),
  };
}

}  // namespace quib
