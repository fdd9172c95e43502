// The material and shader an object is drawn with. Their types belong to the
// material family, which builds on the objects; the slots here only own
// them, so they ask that family (through the hooks it installs) how to copy
// and destroy what it put in them.
#pragma once

namespace quib {

class KMaterial;
class KShader;

struct MaterialSlotHooks {
  KMaterial* (*copyMaterial)(const KMaterial& from) = nullptr;
  void (*destroyMaterial)(KMaterial* material) = nullptr;
  KShader* (*createShader)(int kind) = nullptr;  // createShader(kind): null for unknown kinds
  int (*shaderKind)(const KShader& shader) = nullptr;
  void (*copyShader)(KShader& to, const KShader& from) = nullptr;  // the shader's copyFrom
  void (*destroyShader)(KShader* shader) = nullptr;

  void reset() { *this = MaterialSlotHooks{}; }
};

// Installed once by the material family; nothing can be put in a slot before.
MaterialSlotHooks& materialSlotHooks();

// Owns one material (or none).
class MaterialSlot {
 public:
  MaterialSlot() = default;
  MaterialSlot(const MaterialSlot&) = delete;
  MaterialSlot& operator=(const MaterialSlot&) = delete;
  ~MaterialSlot() { reset(); }

  KMaterial* get() const { return material_; }
  KMaterial* operator->() const { return material_; }
  explicit operator bool() const { return material_ != nullptr; }
  void reset(KMaterial* replacement = nullptr);
  // Destroys what the slot holds and gives it its own copy of the source's.
  void copyFrom(const MaterialSlot& source);

 private:
  KMaterial* material_ = nullptr;
};

// Owns one shader (or none).
class ShaderSlot {
 public:
  ShaderSlot() = default;
  ShaderSlot(const ShaderSlot&) = delete;
  ShaderSlot& operator=(const ShaderSlot&) = delete;
  ~ShaderSlot() { reset(); }

  KShader* get() const { return shader_; }
  KShader* operator->() const { return shader_; }
  explicit operator bool() const { return shader_ != nullptr; }
  void reset(KShader* replacement = nullptr);
  // Keeps the shader it holds when it is of the source's kind (else makes
  // one of that kind), then copies the source's settings into it.
  void copyFrom(const ShaderSlot& source);

 private:
  KShader* shader_ = nullptr;
};

}  // namespace quib
