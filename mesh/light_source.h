// What a mesh needs to know of a light to cast its shadow: where the light
// is, how far it reaches and whether it moved. The scene's lights (KLight)
// are light sources with colours and spots besides.
#pragma once
#include <cmath>

#include "engine/vecmath.h"

namespace quib {

// Ten times the smallest positive normal float: below it a value counts as 0.
constexpr double kTinyLightValue = 1.1754944e-37;
constexpr float kUnlimitedRange = 3.4028235e38f;
constexpr int kMaxSceneLights = 8;  // GL's light units and each mesh's volumes

// Directional lights have position w = 0 with x, y, z pointing towards the
// light; local lights and spotlights have w = 1.
struct LightSource {
  Vec4 position{0, 0, 1, 0};
  float attenuation = 0;
  bool moved = true;  // cleared after this light's shadow pass

  bool directional() const { return position.w == 0.0f; }

  // The distance at which the light stops mattering.
  float range() const {
    if (static_cast<double>(attenuation) <= kTinyLightValue) return kUnlimitedRange;
    return 1.0f / std::sqrt(attenuation * 6.0f / 255.0f);
  }
};

}  // namespace quib
