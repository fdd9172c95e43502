// The scene lights as the uber-shader reads them. The scene renderer fills
// the table once per scene render, before its objects are drawn.
#pragma once
#include <array>

#include "engine/vecmath.h"

namespace quib {

inline constexpr int kLightTableSize = 8;

struct LightTableEntry {
  Vec4 lightColorAttenuation;  // colour × multiplier, attenuation
  Vec4 position;               // through the modelview; w is the light's
  Vec4 direction;              // through the view rotation; w = 1 − the light's w
  float spotInnerOuter[2] = {180, 180};
};

struct LightTable {
  std::array<LightTableEntry, kLightTableSize> entries{};
  int numLights = 0;

  void reset() { *this = LightTable{}; }
};

LightTable& lightTable();

}  // namespace quib
