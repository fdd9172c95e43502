// What the render-pass operators share: a flat copy of an input texture,
// the cells of an operator's parameters, and the two ways a pass draws its
// quad: through a temporary unlit material, or through a plain shader of
// the fixed-program table.
#pragma once
#include <cstdint>

#include "engine/context.h"
#include "gpu/ktexture.h"
#include "gpu/postprocess_programs.h"
#include "gpu/shader_program.h"
#include "material/kshader.h"

namespace quib {

// Shares source (its GL image and settings) and draws it flat: mapping
// channel 1, texture-environment mode 0 (replace).
void shareFlat(KTexture& copy, const KTexture& source);

// Parameter cell `slot` as a float; cells past the operator's own
// `ownCount` parameters read 0, never another node's values.
float cellAt(const ExecutionContext& context, int slot, int ownCount);

// Draws drawTextureInView(texture) with a temporary unlit material holding
// the texture in slot 0 and the blend mode; depth is neither tested nor
// written (pass targets have no meaningful depth).
void drawWithMaterial(KTexture& texture, int32_t blendMode);

// A plain shader of a pass program with its vectors and samplers.
struct PassShader {
  KShader shader;
  explicit PassShader(PostProcessProgram program);
  PassShader& param(float x, float y, float z, float w = 0);
  PassShader& param2(float x, float y, float z, float w = 0);
  PassShader& texture(int slot, KTexture* t);
  // The texture in slot is read unfiltered, whatever its own filter (for
  // an image read at texel centres here and filtered in another slot).
  PassShader& nearest(int slot);
  // Draws quad (drawTextureInView) with the program; without one, the
  // texture in slot 0 is drawn unchanged, so a missing program never
  // blanks the image.
  void draw(const KTexture& quad);
  // Binds the shader around body (for passes that draw other geometry).
  template <typename Body>
  void drawWith(Body body) {
    begin();
    body();
    end();
  }
  // The pass's program, null when it could not be built.
  const ShaderProgram* program() const;

 private:
  void begin();
  void end();
  bool usesProgram_ = false;
  uint32_t nearestSlots_ = 0;
};

}  // namespace quib
