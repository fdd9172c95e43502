#include "gpu/register.h"

#include "engine/log.h"
#include "engine/output.h"
#include "gpu/ktexture.h"
#include "gpu/texture_operators.h"
#include "gpu/video_texture.h"

namespace quib {
namespace {

const OperatorBinding kGpuOperators[] = {
    {"GL Texture", executeGLTexture},
    {"GL Texture PNG", executeGLTexturePNG},
    {"GL CubeMap", executeGLCubeMap},
    {"GL SetTransform", executeGLSetTransform},
    {"Load AVI", executeLoadAVI},
    // A selector: the engine picks the input; its own output stays empty.
    {"SelectGLTex", executeNothing},
};

}  // namespace

bool registerGpuOperators(OperatorRegistry& registry) {
  outputKinds().texture = makeKTexture;
  return bindOperators(registry, kGpuOperators, "Texture");
}

}  // namespace quib
