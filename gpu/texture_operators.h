// Execute functions of the texture operators that upload images and set
// texture transforms.
#pragma once
#include "engine/context.h"

namespace quib {

void executeGLTexture(ExecutionContext& context);
void executeGLTexturePNG(ExecutionContext& context);
void executeGLCubeMap(ExecutionContext& context);
void executeGLSetTransform(ExecutionContext& context);

}  // namespace quib
