/*
 * Gives every object in a list its own copy of one material, or of one shader's settings, and
 * creates a material or a shader of the source's kind where the object lacks one.
 */
#include "material/assign.h"

#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/object_list.h"

namespace quib {

void assignMaterial(ObjectList& list, const KMaterial& material) {
  for (const auto& object : list) {
    if (!object->material) object->material.reset(new KMaterial());
    // Skipped when the object already holds the source itself.
    if (object->material.get() != &material) object->material->copyFrom(material);
  }
}

void assignShader(ObjectList& list, const KShader& shader) {
  for (const auto& object : list) {
    KShader* own = object->shader.get();
    // A held shader of another kind is replaced, because copyFrom keeps the destination's kind.
    if (!own || own->kind != shader.kind) {
      own = createShader(shader.kind);
      object->shader.reset(own);
    }
    if (own && own != &shader) own->copyFrom(shader);
  }
}

}  // namespace quib
