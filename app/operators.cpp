/*
 * Binds the nine operator families' execute functions into the catalog, and collects nine
 * named-slot tables into one list. The two lists are not the same families: the modifier and
 * shader-material tables have no registration call here.
 */
#include "app/operators.h"

#include "bitmap/register.h"
#include "bitmap/slots.h"
#include "engine/log.h"
#include "gpu/register.h"
#include "gpu/slots.h"
#include "material/postprocess.h"
#include "material/shader_material_slots.h"
#include "mesh/material_operators.h"
#include "mesh/mesh_options.h"
#include "mesh/modifier_slots.h"
#include "mesh/register.h"
#include "mesh/slots.h"
#include "mesh/text_operators.h"
#include "scene/offscreen.h"
#include "scene/register.h"
#include "scene/slots.h"

namespace quib {

bool registerAllOperators(OperatorRegistry& registry) {
  // Every family is registered even after one fails, since &= does not short-circuit; any false
  // makes the result false and produces one log line.
  bool allKnown = registerBitmapOperators(registry);
  allKnown &= registerGpuOperators(registry);
  allKnown &= registerMeshOperators(registry);
  allKnown &= registerMeshDrawingOperators(registry);
  allKnown &= registerMaterialOperators(registry);
  allKnown &= registerPostProcessOperators(registry);
  allKnown &= registerSceneOperators(registry);
  allKnown &= registerTextObjectOperators(registry);
  allKnown &= registerOffscreenOperators(registry);
  if (!allKnown) log("Operator registration: a family names a class the catalog lacks.\n");
  return allKnown;
}

// One entry per table, in this fixed order.
std::vector<SlotNames> allSlotNames() {
  // One line per family table; each family adds its own as it names its slots.
  return {
      bitmapSlotNames(),
      gpuSlotNames(),
      meshSlotNames(),
      modifierSlotNames(),
      sceneSlotNames(),
      textObjectSlotNames(),
      postProcessSlotNames(),
      offscreenSlotNames(),
      shaderMaterialSlotNames(),
  };
}

}  // namespace quib
