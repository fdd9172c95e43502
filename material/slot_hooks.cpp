/*
 * Fills the shared material-slot hook table with this family's functions, so that slot code can
 * copy, make, query and destroy KMaterial and KShader objects through function pointers.
 */
#include "material/slot_hooks.h"

#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/material_slots.h"

namespace quib {

namespace {

// The copy is allocated with new and freed by destroyMaterial's delete, so the two must stay
// paired.
KMaterial* copyMaterial(const KMaterial& from) { return new KMaterial(from); }
void destroyMaterial(KMaterial* material) { delete material; }
int shaderKind(const KShader& shader) { return shader.kind; }
void copyShader(KShader& to, const KShader& from) { to.copyFrom(from); }
void destroyShader(KShader* shader) { delete shader; }

}  // namespace

void installMaterialSlotHooks() {
  MaterialSlotHooks& hooks = materialSlotHooks();
  hooks.copyMaterial = copyMaterial;
  hooks.destroyMaterial = destroyMaterial;
  hooks.createShader = createShader;
  hooks.shaderKind = shaderKind;
  hooks.copyShader = copyShader;
  hooks.destroyShader = destroyShader;
}

}  // namespace quib
