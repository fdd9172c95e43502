/*
 * Implements the plain shader and the factory that creates shaders by kind. bind records the fixed
 * program it looked up, so unbind changes GL state only after a bind that found one.
 * copyShaderInto pairs createShader with copyFrom to keep an object's slot in step with a source.
 */
#include "material/kshader.h"

#include "gpu/shader_program.h"
#include "material/ksupershader.h"

namespace quib {

namespace {

constexpr const char* kSlotSamplers[] = {"t0", "t1", "t2", "t3", "bump"};

}  // namespace

void KShader::copyFrom(const KShader& other) {
  if (&other == this) return;
  const int32_t ownKind = kind;
  const ShaderProgram* ownBound = boundProgram_;
  // Kind and the bound program are saved around the assignment, so a copy keeps the destination's
  // type tag and what its unbind will undo.
  KShader::operator=(other);
  kind = ownKind;
  boundProgram_ = ownBound;
}

void KShader::bind(int32_t passIndex) {
  const ShaderProgram* program = fixedProgram(programIndex);
  boundProgram_ = program;
  if (!program) return;
  state.apply(passIndex);
  bindTextures();
  program->use();
  program->setVec4("param", param);
  program->setVec4("param2", param2);
  for (int slot = 0; slot < int(std::size(kSlotSamplers)); ++slot) {
    // Only filled slots get a sampler, each set to its own slot index.
    if (textures[size_t(slot)]) program->setInt(kSlotSamplers[slot], slot);
  }
}

void KShader::unbind() {
  if (!boundProgram_) return;
  boundProgram_ = nullptr;
  ShaderProgram::useNone();
  KRenderState::reset();
  unbindTextures();
}

std::unique_ptr<KShader> createShader(int32_t kind) {
  if (kind == kShaderPlain) return std::make_unique<KShader>();
  if (kind == kShaderSuper) return std::make_unique<KSuperShader>();
  return nullptr;
}

void copyShaderInto(std::unique_ptr<KShader>& slot, const KShader* source) {
  if (!source) {
    slot.reset();
    return;
  }
  if (slot.get() == source) return;
  if (!slot || slot->kind != source->kind) slot = createShader(source->kind);
  if (slot) slot->copyFrom(*source);
}

}  // namespace quib
