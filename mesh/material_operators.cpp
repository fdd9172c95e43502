// "Material" and "Set Material".
#include <algorithm>

#include "engine/catalog.h"
#include "engine/context.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/material_operators.h"
#include "mesh/object_list.h"
#include "mesh/slots.h"

namespace quib {

namespace {

using namespace slots::Material;

KMaterial materialFromParameters(ExecutionContext& context) {
  KMaterial m;
  // Inputs beyond the material's texture slots are ignored.
  const int textures = std::min(textureInputCount(context), kTextureSlotCount);
  for (int i = 0; i < textures; ++i) m.setTexture(&inputTexture(context, i), i);
  m.ambient = colourFromARGB(context.colourAt(kAmbient));
  m.diffuse = colourFromARGB(context.colourAt(kDiffuse));
  m.specular = colourFromARGB(context.colourAt(kSpecular));
  // In 64 bits: a transparency of INT32_MIN would overflow 255 - value in int.
  m.diffuse[3] = static_cast<float>(255 - int64_t{context.intAt(kTransparency)}) / 255.0f;
  m.specularExponent = context.intAt(kSpecularExponent);
  m.lightMode = context.intAt(kLightMode);
  m.state.blendMode = context.intAt(kBlend);
  m.state.depthTest = context.intAt(kDepthTest) != 0;
  m.state.depthWrite = context.intAt(kDepthWrite) != 0;
  m.state.cullMode = context.intAt(kCulling);
  m.state.wireframe = context.intAt(kWireframe) != 0;
  m.state.alphaTest = context.intAt(kAlphaTest);
  // The threshold is read on a 0..255 scale and stored as 0..1.
  m.state.alphaThreshold = static_cast<float>(context.intAt(kTreshhold)) / 255.0f;
  return m;
}

// These operator names are mapped to entry points, and registerMaterialOperators binds them
// together.
constexpr OperatorBinding kMaterialOperators[] = {
    {"Material", executeMaterial},
    {"Set Material", executeSetMaterial},
    {"Shader", executeShader},
    {"ShaderMaterial", executeShaderMaterial},
};

}  // namespace

void executeMaterial(ExecutionContext& context) {
  ObjectList* output = outputObjectList(context);
  ObjectList* input = inputObjectList(context, 0);
  // This runs only with exactly one input list; otherwise the output is left as it was.
  if (objectListInputCount(context) != 1 || !output || !input) return;
  CopyInputs(*input, *output, 0);
  assignMaterial(*output, materialFromParameters(context));
}

void executeSetMaterial(ExecutionContext& context) {
  ObjectList* output = outputObjectList(context);
  ObjectList* first = inputObjectList(context, 0);
  ObjectList* second = inputObjectList(context, 1);
  if (objectListInputCount(context) < 2 || !output || !first || !second) return;
  if (second->count() == 0) {
    log("Set Material: the second input holds no object to take the material from");
    return;
  }
  // The material and shader come from the first object of the second input.
  const KBaseObject& source = *second->at(0);
  // A source with neither a material nor a shader leaves the output untouched, without even
  // copying the first input.
  if (!source.material && !source.shader) return;
  CopyInputs(*first, *output, 0);
  if (source.material) assignMaterial(*output, *source.material.get());
  // When the source has both, each object receives both.
  if (source.shader) assignShader(*output, *source.shader.get());
}

bool registerMaterialOperators(OperatorRegistry& registry) {
  return bindOperators(registry, kMaterialOperators, "Material");
}

}  // namespace quib
