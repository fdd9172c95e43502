// Binds the texture operators' execute functions to their catalog names and
// registers KTexture as the texture-kind output.
#pragma once
#include "engine/catalog.h"

namespace quib {

// False when a name is unknown to the catalog (a startup error).
bool registerGpuOperators(OperatorRegistry& registry);

}  // namespace quib
