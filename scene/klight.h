// A light: the output of the light operators. Its position, reach and
// movement (LightSource) are what meshes read to cast shadows.
#pragma once
#include <array>
#include <memory>

#include "engine/output.h"
#include "engine/vecmath.h"
#include "mesh/light_source.h"

namespace quib {

class KLight : public OutputObject, public LightSource {
 public:
  std::array<float, 4> color{1, 1, 1, 1};
  float multiplier = 1.0f;
  Vec4 spotDirection{0, 0, -1, 0};
  float spotBeamAngle = 90;    // degrees
  float spotCutoffAngle = 90;  // degrees; below 90 the light is a spotlight
  float shadowOpacity = 0;
  bool shadowScissor = false;

  void setPosition(const Vec4& p) {
    position = p;
    moved = true;
  }
  bool isSpotlight() const { return spotCutoffAngle < 90.0f; }

  // Turns on GL_LIGHT0 + index and loads it; the position goes through the
  // current modelview.
  void enable(int index) const;
};

std::unique_ptr<OutputObject> makeKLight();

}  // namespace quib
