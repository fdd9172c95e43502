// Putting materials and shaders on every object of a list.
#pragma once

namespace quib {

class ObjectList;
class KMaterial;
class KShader;

// Every object's material becomes its own copy of material.
void assignMaterial(ObjectList& list, const KMaterial& material);
// Every object gets a shader of the source's kind (kept when it already has
// one) with the source's settings copied in.
void assignShader(ObjectList& list, const KShader& shader);

}  // namespace quib
