#include "app/operators.h"

#include "bitmap/register.h"
#include "engine/log.h"
#include "gpu/register.h"

namespace quib {

void registerAllOperators(OperatorRegistry& registry) {
  registerBitmapOperators(registry);
  if (!registerGpuOperators(registry)) log("Texture operators: a class name is unknown.\n");
  // Mesh, material, scene and text families join here as they land.
}

}  // namespace quib
