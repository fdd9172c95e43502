#include "gpu/register.h"

#include "engine/log.h"
#include "engine/output.h"
#include "gpu/ktexture.h"
#include "gpu/texture_operators.h"
#include "gpu/video_texture.h"

namespace quib {
namespace {

const OperatorBinding kGpuOperators[] = {
    // These two copy their bitmaps into GL and keep nothing of them.
    {"GL Texture", executeGLTexture, true},
    {"GL Texture PNG", executeGLTexturePNG},
    {"GL CubeMap", executeGLCubeMap, true},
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
