#include "app/operators.h"

#include "bitmap/register.h"
#include "engine/log.h"
#include "gpu/register.h"
#include "material/register.h"
#include "mesh/mesh_options.h"
#include "mesh/register.h"
#include "scene/register.h"

namespace quib {

void registerAllOperators(OperatorRegistry& registry) {
  registerBitmapOperators(registry);
  if (!registerGpuOperators(registry)) log("Texture operators: a class name is unknown.\n");
  registerMeshOperators(registry);
  registerMeshDrawingOperators(registry);
  registerMaterialOperators(registry);
  registerSceneOperators(registry);
  // The text family joins here as it lands.
}

}  // namespace quib
