/*
 * Owns a material or shader through the single hook table the material family installs. reset
 * destroys the held object before storing the new pointer, unless the two are the same object.
 * copyFrom builds on reset: it copies a material whole, and for a shader it keeps or creates one
 * of the source's kind before copying the settings into it.
 */
#include "mesh/material_slots.h"

namespace quib {

MaterialSlotHooks& materialSlotHooks() {
  static MaterialSlotHooks hooks;
  return hooks;
}

void MaterialSlot::reset(KMaterial* replacement) {
  if (material_ && material_ != replacement) {
    if (auto destroy = materialSlotHooks().destroyMaterial) destroy(material_);
  }
  material_ = replacement;
}

void MaterialSlot::copyFrom(const MaterialSlot& source) {
  if (&source == this) return;
  auto copy = materialSlotHooks().copyMaterial;
  reset(source.material_ && copy ? copy(*source.material_) : nullptr);
}

void ShaderSlot::reset(KShader* replacement) {
  if (shader_ && shader_ != replacement) {
    if (auto destroy = materialSlotHooks().destroyShader) destroy(shader_);
  }
  shader_ = replacement;
}

void ShaderSlot::copyFrom(const ShaderSlot& source) {
  if (&source == this) return;
  const MaterialSlotHooks& hooks = materialSlotHooks();
  if (!source.shader_ || !hooks.shaderKind || !hooks.createShader || !hooks.copyShader) {
    reset();
    return;
  }
  int kind = hooks.shaderKind(*source.shader_);
  // An unknown kind makes createShader return null, so the slot ends empty and the settings copy
  // below is skipped.
  if (!shader_ || hooks.shaderKind(*shader_) != kind) reset(hooks.createShader(kind));
  if (shader_) hooks.copyShader(*shader_, *source.shader_);
}

}  // namespace quib
