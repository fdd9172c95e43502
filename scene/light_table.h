// The scene lights as the uber-shader reads them, refreshed by every scene
// render before its objects are drawn.
#pragma once
#include <array>
#include <vector>

#include "engine/vecmath.h"

namespace quib {

class KLight;

struct LightTableEntry {
  Vec4 lightColorAttenuation;  // colour × multiplier, attenuation
  Vec4 position;               // through the modelview; w is the light's
  Vec4 direction;              // through the view rotation; w = 1 − the light's w
  float spotInnerOuter[2] = {180, 180};
};

struct LightTable {
  std::array<LightTableEntry, 8> entries{};
  int numLights = 0;

  void reset() { *this = LightTable{}; }
};

LightTable& lightTable();

// Fills the table from the first eight lights and the modelview (GL
// column-major) read at the start of the scene render.
void publishLights(const std::vector<KLight*>& lights, const float modelview[16]);

}  // namespace quib
