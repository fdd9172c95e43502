#include "gpu/register.h"

#include "engine/log.h"
#include "engine/output.h"
#include "gpu/ktexture.h"
#include "gpu/texture_operators.h"

namespace quib {
namespace {

struct Binding {
  const char* name;
  ExecuteFn execute;
};

const Binding kGpuOperators[] = {
    {"GL Texture", executeGLTexture},
    {"GL Texture PNG", executeGLTexturePNG},
    {"GL CubeMap", executeGLCubeMap},
    {"GL SetTransform", executeGLSetTransform},
    // A selector: the engine picks the input; its own output stays empty.
    {"SelectGLTex", executeNothing},
};

}  // namespace

bool registerGpuOperators(OperatorRegistry& registry) {
  outputKinds().texture = makeKTexture;
  bool allKnown = true;
  for (const Binding& b : kGpuOperators) {
    if (!registry.bind(b.name, b.execute)) {
      log("gpu operators: the catalog has no class \"%s\"\n", b.name);
      allKnown = false;
    }
  }
  return allKnown;
}

}  // namespace quib
