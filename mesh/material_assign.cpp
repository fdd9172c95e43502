/*
 * Gives every object of a list its own copy of a material, or a shader copied from a source.
 */
#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/material_operators.h"
#include "mesh/object_list.h"

namespace quib {

void assignMaterial(ObjectList& list, const KMaterial& material) {
  for (const auto& object : list) {
    if (!object->material) object->material = std::make_unique<KMaterial>();
    // This skips copying when the source already is this object's own material.
    if (object->material.get() != &material) object->material->copyFrom(material);
  }
}

void assignShader(ObjectList& list, const KShader& shader) {
  for (const auto& object : list) copyShaderInto(object->shader, &shader);
}

}  // namespace quib
