// The operators that put materials and shaders on the objects of a list.
// The materials and shaders themselves live in material/, below the
// objects; these operators edit object lists, so they sit with them.
#pragma once

namespace quib {

struct ExecutionContext;
class OperatorRegistry;
class ObjectList;
class KMaterial;
class KShader;

void executeMaterial(ExecutionContext& context);
void executeSetMaterial(ExecutionContext& context);
void executeShader(ExecutionContext& context);
void executeShaderMaterial(ExecutionContext& context);

// Binds Material, Set Material, Shader and ShaderMaterial; false (with a
// log line) when a name is not in the catalog.
bool registerMaterialOperators(OperatorRegistry& registry);

// Every object's material becomes its own copy of material.
void assignMaterial(ObjectList& list, const KMaterial& material);
// Every object gets a shader of the source's kind (kept when it already has
// one) with the source's settings copied in.
void assignShader(ObjectList& list, const KShader& shader);

}  // namespace quib
