/*
 * Converts each scene light to an eye-space entry of the shared light table the shader reads,
 * using the modelview KScene::render takes before drawing.
 */
#include "scene/light_table.h"

#include <algorithm>

#include "scene/klight.h"

namespace quib {

namespace {

// A weight of 1 carries a point through the translation and 0 carries a direction; w comes out 0
// and callers set it.
Vec4 throughModelview(const float m[16], const Vec4& p, float translationWeight) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * translationWeight,
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * translationWeight,
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * translationWeight, 0};
}

LightTableEntry entryFor(const KLight& light, const float modelview[16]) {
  LightTableEntry e;
  e.lightColorAttenuation = {light.color[0] * light.multiplier, light.color[1] * light.multiplier,
                             light.color[2] * light.multiplier, light.attenuation};
  e.position = throughModelview(modelview, light.position, 1.0f);
  e.position.w = light.position.w;
  // Spotlights use their aim; other lights use their position, which for a directional light (w 0)
  // points towards it.
  const Vec4& axis = light.isSpotlight() ? light.spotDirection : light.position;
  e.direction = throughModelview(modelview, axis, 0.0f);
  // 1 for a directional light, 0 for a positional one.
  e.direction.w = 1.0f - light.position.w;
  // Other lights keep the entry's default spot angles.
  if (light.isSpotlight()) {
    e.spotInnerOuter[0] = light.spotBeamAngle;
    e.spotInnerOuter[1] = light.spotCutoffAngle;
  }
  return e;
}

}  // namespace

static_assert(kMaxSceneLights <= kLightTableSize, "every usable light has a table entry");

void publishLights(const std::vector<KLight*>& lights, const float modelview[16]) {
  LightTable& table = lightTable();
  table.numLights = 0;
  for (const KLight* light : lights) {
    // At most kMaxSceneLights entries; a null light takes no slot, so later lights move down one.
    if (table.numLights == kMaxSceneLights) break;
    if (light) table.entries[table.numLights++] = entryFor(*light, modelview);
  }
}

}  // namespace quib
