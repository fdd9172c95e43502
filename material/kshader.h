// The shader an object may carry instead of (or besides) its material.
// A plain KShader (kind 1) draws with an entry of the fixed-program table:
// when that entry holds a program it is used with the shader's vectors and
// textures, otherwise binding and unbinding change no GL state. The
// uber-shader derives from it (kind 2) and overrides copyFrom, bind and
// unbind.
#pragma once
#include <cstdint>
#include <memory>

#include "material/kmaterial.h"
#include "material/render_state.h"
#include "material/texture_proxy.h"

namespace quib {

enum ShaderKind : int32_t { kShaderPlain = 1, kShaderSuper = 2 };

// Where the uber-shader binds its tangent-frame attributes before linking
// (clear of the locations the fixed-function attributes alias).
inline constexpr int32_t kTangentLocation = 6;
inline constexpr int32_t kBinormalLocation = 7;

class ShaderProgram;

class KShader : public KTextureProxy {
 public:
  KRenderState state;
  Colour4 ambient{}, diffuse{}, specular{}, emissive{}, translucency{};
  float transparency = 0;
  float emissiveMultiplier = 0;
  float param[4] = {}, param2[4] = {};  // free vectors of the fixed programs
  float specularExponent = 0;
  int32_t programIndex = -1;
  int32_t tangentChannel = -1;     // UV channel whose tangent frame the mesh sends
  int32_t tangentAttribute = -1;   // location of rq_Tangent, -1 when absent
  int32_t binormalAttribute = -1;  // location of rq_Binormal, -1 when absent
  int32_t kind = kShaderPlain;

  KShader() = default;
  ~KShader() override = default;

  // Textures, render state and every setting after them except kind.
  virtual void copyFrom(const KShader& other);
  // With a fixed program in the table at programIndex: the render state,
  // the textures and the program with "param", "param2" and the samplers
  // "t0".."t3" (slots 0..3) and "bump" (slot 4). Without: nothing.
  virtual void bind(int32_t passIndex);
  virtual void unbind();

 protected:
  KShader(const KShader&) = default;
  KShader& operator=(const KShader&) = default;

 private:
  const ShaderProgram* boundProgram_ = nullptr;  // what unbind undoes
};

// A new shader of a kind; none for unknown kinds.
std::unique_ptr<KShader> createShader(int32_t kind);

// Gives an object's shader slot the source's settings: the shader it holds
// is kept when it is of the source's kind, else one of that kind takes its
// place (none for an unknown kind). A null source empties the slot.
void copyShaderInto(std::unique_ptr<KShader>& slot, const KShader* source);

}  // namespace quib
