/*
 * Implements the helpers the render-pass operators share. shareFlat and cellAt prepare inputs.
 * drawWithMaterial draws through a temporary unlit KMaterial. A PassShader is configured with
 * chained setters; draw then runs begin, the quad and end, where begin pushes the pass state and
 * binds the program (or only the textures) and any nearest samplers, and end releases them before
 * popping the state.
 */
#include "material/texture_pass.h"

#include "gpu/shared_targets.h"
#include "material/kmaterial.h"

namespace quib {
namespace {

// The state every pass draws in: no lighting, depth, blending or culling,
// a white current colour. Saved and restored around the pass.
void pushPassState() {
  // The pushed groups cover every setting changed below, so the glPopAttrib in end restores the
  // caller's values.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
               GL_POLYGON_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_FOG);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glColor4f(1, 1, 1, 1);
}

}  // namespace

void shareFlat(KTexture& copy, const KTexture& source) {
  copy.shareFrom(source);
  copy.mappingChannel = 1;
  copy.blend = 0;
}

float cellAt(const ExecutionContext& context, int slot, int ownCount) {
  // For example, cellAt(c, 4, 3) returns 0 without reading the context.
  return slot < ownCount ? context.floatAt(slot) : 0.0f;
}

void drawWithMaterial(KTexture& texture, int32_t blendMode) {
  KMaterial material;
  material.lightMode = 0;
  material.state.blendMode = blendMode;
  material.state.depthTest = false;
  material.state.depthWrite = false;
  material.setTexture(&texture, 0);
  // Apply and restore bracket the single draw, so the material's GL state is undone before the
  // local is destroyed.
  material.apply(0);
  drawTextureInView(texture);
  material.restore();
}

PassShader::PassShader(PostProcessProgram program) {
  // Only the table index is stored here; begin is where a missing program is detected.
  shader.programIndex = postProcessSlot(program);
  // The shader's own state applies when it binds: a pass draws flat.
  shader.state.depthTest = false;
  shader.state.depthWrite = false;
  shader.state.cullMode = 0;
}

PassShader& PassShader::param(float x, float y, float z, float w) {
  shader.param[0] = x, shader.param[1] = y, shader.param[2] = z, shader.param[3] = w;
  return *this;
}

PassShader& PassShader::param2(float x, float y, float z, float w) {
  shader.param2[0] = x, shader.param2[1] = y, shader.param2[2] = z, shader.param2[3] = w;
  return *this;
}

PassShader& PassShader::texture(int slot, KTexture* t) {
  shader.setTexture(t, slot);
  return *this;
}

PassShader& PassShader::nearest(int slot) {
  // Only slots 0 to 31 fit the mask; other slots are ignored silently. For example, nearest(1)
  // sets bit 2.
  if (slot >= 0 && slot < 32) nearestSlots_ |= 1u << slot;
  return *this;
}

const ShaderProgram* PassShader::program() const { return fixedProgram(shader.programIndex); }

void PassShader::begin() {
  pushPassState();
  // The table is filled before program() looks up this pass's program.
  installPostProcessPrograms();
  // Without its program the pass draws its first texture unchanged.
  usesProgram_ = program() != nullptr;
  if (usesProgram_) {
    shader.bind(0);
  } else {
    shader.bindTextures();
  }
  // A bound sampler overrides the texture's own filter on that unit, so a texture marked with
  // nearest reads unfiltered there.
  for (GLuint unit = 0; unit < 32; ++unit)
    if (nearestSlots_ & (1u << unit)) nearestSampler().bind(unit);
}

void PassShader::end() {
  for (GLuint unit = 0; unit < 32; ++unit)
    if (nearestSlots_ & (1u << unit)) NearestSampler::unbind(unit);
  // usesProgram_ from begin picks the matching release, so end must follow the begin of the same
  // pass.
  if (usesProgram_) {
    shader.unbind();
  } else {
    shader.unbindTextures();
  }
  // Popped last, after the samplers and the shader are released, mirroring the order of begin.
  glPopAttrib();
}

void PassShader::draw(const KTexture& quad) {
  begin();
  drawTextureInView(quad);
  end();
}

}  // namespace quib
