// The fixed-function material: render state, textures, colours and the
// lighting mode an object is drawn with. A value type: copies carry the
// texture pointers, the state and every colour.
#pragma once
#include <array>
#include <cstdint>

#include "material/render_state.h"
#include "material/texture_proxy.h"

namespace quib {

using Colour4 = std::array<float, 4>;  // RGBA

// A colour parameter (ARGB bytes) as RGBA floats, each byte / 255.
Colour4 colourFromARGB(uint32_t argb);

class KMaterial : public KTextureProxy {
 public:
  KRenderState state;
  Colour4 ambient{0, 0, 0, 1};  // alpha not used
  Colour4 diffuse{1, 1, 1, 1};  // the current colour; lighting tracks it
  Colour4 specular{1, 1, 1, 1};  // alpha not used
  int32_t specularExponent = 0;
  int32_t lightMode = 2;  // <= 0 unlit, 1 lit and flat, >= 2 lit and smooth

  void apply(int32_t passIndex) const;
  void restore() const;
  void copyFrom(const KMaterial& other) { *this = other; }
};

}  // namespace quib
