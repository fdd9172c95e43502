// A light: the output of the light operators. Directional lights have
// position w = 0 with x, y, z pointing towards the light; local lights and
// spotlights have w = 1.
#pragma once
#include <array>
#include <cmath>
#include <memory>

#include "engine/output.h"
#include "engine/vecmath.h"

namespace quib {

// Ten times the smallest positive normal float: below it a value counts as 0.
constexpr double kTinyLightValue = 1.1754944e-37;
constexpr float kUnlimitedRange = 3.4028235e38f;
constexpr int kMaxSceneLights = 8;  // GL's light units and each mesh's volumes

class KLight : public OutputObject {
 public:
  std::array<float, 4> color{1, 1, 1, 1};
  float multiplier = 1.0f;
  Vec4 position{0, 0, 1, 0};
  float attenuation = 0;
  Vec4 spotDirection{0, 0, -1, 0};
  float spotBeamAngle = 90;    // degrees
  float spotCutoffAngle = 90;  // degrees; below 90 the light is a spotlight
  bool moved = true;           // cleared after this light's shadow pass
  float shadowOpacity = 0;
  bool shadowScissor = false;

  void setPosition(const Vec4& p) {
    position = p;
    moved = true;
  }
  bool directional() const { return position.w == 0.0f; }
  bool isSpotlight() const { return spotCutoffAngle < 90.0f; }

  // The distance at which the light stops mattering.
  float range() const {
    if (static_cast<double>(attenuation) <= kTinyLightValue) return kUnlimitedRange;
    return 1.0f / std::sqrt(attenuation * 6.0f / 255.0f);
  }

  // Turns on GL_LIGHT0 + index and loads it; the position goes through the
  // current modelview.
  void enable(int index) const;
};

std::unique_ptr<OutputObject> makeKLight();

}  // namespace quib
