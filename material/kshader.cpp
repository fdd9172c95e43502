#include "material/kshader.h"

namespace quib {

void KShader::copyFrom(const KShader& other) {
  if (&other == this) return;
  const int32_t ownKind = kind;
  KShader::operator=(other);
  kind = ownKind;
}

std::unique_ptr<KShader> createShader(int32_t kind) {
  if (kind == kShaderPlain) return std::make_unique<KShader>();
  return nullptr;  // the uber-shader kind has no maker yet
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
