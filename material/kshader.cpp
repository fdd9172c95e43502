#include "material/kshader.h"

namespace quib {

void KShader::copyFrom(const KShader& other) {
  if (&other == this) return;
  const int32_t ownKind = kind;
  KShader::operator=(other);
  kind = ownKind;
}

KShader* createShader(int32_t kind) {
  if (kind == kShaderPlain) return new KShader();
  return nullptr;  // the uber-shader kind has no maker yet
}

}  // namespace quib
