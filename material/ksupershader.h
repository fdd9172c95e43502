// The uber-shader: one pair of GLSL sources specialised by a list of
// #define lines chosen from the material's switches, the textures present
// and the number of scene lights. Each shader keeps the program it compiled
// with the list it was compiled for and recompiles only when the list
// changes. Without a usable program it draws fixed-function.
#pragma once
#include <cstdint>
#include <string>

#include "gpu/shader_program.h"
#include "material/kshader.h"

namespace quib {

struct ExecutionContext;
class KTexture;

class KSuperShader : public KShader {
 public:
  float reflectivity = 0.5f;
  bool fresnel = false;
  float fresnelParams[4] = {0, 1.5f, 2.9f, 0};  // minimum, scale, exponent
  bool coloredReflections = false;
  bool clearCoatReflections = false;
  float bumpHeight = 1.0f;
  float flakeIntensity = 0.1f;
  bool baseTextureScreenSpace = false;
  float baseTextureScreenPosScale[4] = {0, 0, 1, 1};  // position x, y; scale x, y
  float displaceScale[4] = {1, 1, 0, 0};
  int32_t displaceDestination = 0;  // 0 the base lookup, else the refraction lookup
  // Texture slot + 1 (1..8); 0 for none.
  int32_t baseSlot = 0, specularSlot = 0, transparencySlot = 0, reflectionSlot = 0,
          refractionSlot = 0, bumpSlot = 0, flakeSlot = 0, displaceSlot = 0;
  float baseTextureBlend = 1, specularTextureBlend = 1, refractionTextureBlend = 1;
  int32_t transparencyChannel = 3;  // 0 red, 1 green, 2 blue, other alpha
  float indexOfRefraction = 1.0f;
  std::string programKey;  // the define list the program was compiled for
  ShaderProgram program;

  KSuperShader() { kind = kShaderSuper; }
  ~KSuperShader() override = default;

  // The #define lines of the current settings, textures and light count.
  std::string buildDefines() const;
  // Only from another uber-shader: everything but the program and its key.
  void copyFrom(const KShader& other) override;
  void bind(int32_t passIndex) override;
  void unbind() override;
  // The "ShaderMaterial" parameters (textures aside).
  void setFromParameters(const ExecutionContext& context);

 private:
  // The texture of a 1-based slot field, null for none.
  const KTexture* slotTexture(int32_t slot) const;
  void recompile(const std::string& defines);
  void uploadLights() const;
  void uploadMaterial() const;
  void uploadTextures() const;
  void applyFallback(int32_t passIndex) const;
};

// How many times uber-shader programs were compiled in this process.
int64_t superShaderCompileCount();

}  // namespace quib
