// "Shader" and "ShaderMaterial": plain shaders and uber-shaders on the
// objects of a list.
#include <algorithm>

#include "engine/context.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "gpu/shader_program.h"
#include "material/ksupershader.h"
#include "mesh/material_operators.h"
#include "mesh/object_list.h"
#include "mesh/slots.h"

namespace quib {

namespace {

namespace s = slots::Shader;

// Texture inputs go to slots 0, 1, ... as far as there are slots.
void takeTextureInputs(ExecutionContext& context, KTextureProxy& target) {
  const int textures = std::min(textureInputCount(context), kTextureSlotCount);
  for (int i = 0; i < textures; ++i) target.setTexture(&inputTexture(context, i), i);
}

// A table index outside the table names no program.
int32_t checkedProgramIndex(int32_t index) {
  if (index >= 0 && index < kFixedProgramCount) return index;
  log("Shader: program %d is outside the table of %d programs; drawing without one.\n", index,
      kFixedProgramCount);
  return -1;
}

void shaderFromParameters(ExecutionContext& c, KShader& shader) {
  takeTextureInputs(c, shader);
  shader.programIndex = checkedProgramIndex(c.intAt(s::kShader));
  shader.ambient = colourFromARGB(c.colourAt(s::kAmbient));
  shader.diffuse = colourFromARGB(c.colourAt(s::kDiffuse));
  shader.specular = colourFromARGB(c.colourAt(s::kSpecular));
  shader.specularExponent = static_cast<float>(c.intAt(s::kSpecularExponent));
  const Vec3 p = c.vectorAt(s::kParam);
  shader.param[0] = p.x;
  shader.param[1] = p.y;
  shader.param[2] = p.z;
  shader.state.blendMode = c.intAt(s::kBlend);
  shader.state.depthTest = c.intAt(s::kDepthTest) != 0;
  shader.state.depthWrite = c.intAt(s::kDepthWrite) != 0;
  shader.state.cullMode = c.intAt(s::kCulling);
  shader.state.wireframe = c.intAt(s::kWireframe) != 0;
  shader.state.alphaTest = c.intAt(s::kAlphaTest);
  shader.state.alphaThreshold = static_cast<float>(c.intAt(s::kTreshhold)) / 255.0f;
}

// The uber-shader an output object carries, or null.
KSuperShader* superShaderOf(const KBaseObject& object) {
  return dynamic_cast<KSuperShader*>(object.shader.get());
}

// The parameters alone may be updated in place only while every output
// object still mirrors its input and holds an uber-shader with the current
// texture inputs; anything else takes the full path, so no object keeps a
// texture that was rebuilt or freed upstream.
bool needsFullRebuild(ExecutionContext& context, const ObjectList& input,
                      const ObjectList& output) {
  if (output.count() == 0 || output.count() != input.count()) return true;
  KTextureProxy current;
  takeTextureInputs(context, current);
  for (int i = 0; i < output.count(); ++i) {
    const KBaseObject& object = *output.at(i);
    if (object.rebuilt || object.inputChanged || input.at(i)->rebuilt) return true;
    const KSuperShader* shader = superShaderOf(object);
    if (!shader || shader->textures != current.textures) return true;
  }
  return false;
}

}  // namespace

void executeShader(ExecutionContext& context) {
  ObjectList* output = outputObjectList(context);
  ObjectList* input = inputObjectList(context, 0);
  if (objectListInputCount(context) != 1 || !output || !input) return;
  CopyInputs(*input, *output, 0);
  KShader shader;
  shaderFromParameters(context, shader);
  assignShader(*output, shader);
}

void executeShaderMaterial(ExecutionContext& context) {
  ObjectList* output = outputObjectList(context);
  ObjectList* input = inputObjectList(context, 0);
  if (objectListInputCount(context) != 1 || !output || !input) return;
  if (!needsFullRebuild(context, *input, *output)) {
    for (const auto& object : *output) {
      if (KSuperShader* shader = superShaderOf(*object)) shader->setFromParameters(context);
    }
    return;
  }
  CopyInputs(*input, *output, 0);
  KSuperShader shader;
  shader.setFromParameters(context);
  takeTextureInputs(context, shader);
  assignShader(*output, shader);
}

}  // namespace quib
