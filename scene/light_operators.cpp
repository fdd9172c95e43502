// "Light inf.", "Light local" and "Spotlight".
#include <algorithm>
#include <cmath>

#include "engine/context.h"
#include "material/kmaterial.h"
#include "scene/klight.h"
#include "scene/operators.h"

namespace quib {

namespace {

KLight* outputLight(ExecutionContext& context) {
  return dynamic_cast<KLight*>(context.lightOutput);
}

Vec4 point(const Vec3& v) { return {v.x, v.y, v.z, 1}; }

float fraction255(int32_t value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

void executeLightInf(ExecutionContext& context) {
  KLight* light = outputLight(context);
  if (!light) return;
  light->color = colourFromARGB(context.colourAt(1));
  const float azimuth = static_cast<float>(context.intAt(3)) / 10.0f * 0.017453292f;
  const float elevation = static_cast<float>(context.intAt(4)) / 10.0f * 0.017453292f;
  Vec4 towardsLight = normalize({std::sin(elevation) * std::cos(azimuth),
                                 std::sin(elevation) * std::sin(azimuth), std::cos(elevation), 0});
  towardsLight.w = 0;
  light->setPosition(towardsLight);
  light->attenuation = 0;
  light->shadowOpacity = fraction255(context.intAt(5));
}

void executeLightLocal(ExecutionContext& context) {
  KLight* light = outputLight(context);
  if (!light) return;
  light->color = colourFromARGB(context.colourAt(1));
  light->setPosition(point(context.vectorAt(3)));
  light->attenuation = static_cast<float>(context.intAt(6)) * 0.001f;
  light->shadowOpacity = fraction255(context.intAt(7));
  light->shadowScissor = context.intAt(8) != 0;
}

void executeSpotlight(ExecutionContext& context) {
  KLight* light = outputLight(context);
  if (!light) return;
  light->color = colourFromARGB(context.colourAt(0));
  const float multiplier = context.floatAt(1);
  light->multiplier = multiplier > 0.0001f ? multiplier : 0.0001f;
  light->setPosition(point(context.vectorAt(2)));
  const Vec3 d = context.vectorAt(5);
  light->spotDirection = normalize({d.x, d.y, d.z, 0});
  float beam = std::min(context.floatAt(8), 89.99f);
  beam = beam > 0.01f ? beam : 0.01f;
  float cutoff = std::min(context.floatAt(9), 89.99f);
  cutoff = cutoff > 0.02f ? cutoff : 0.02f;
  light->attenuation = static_cast<float>(context.intAt(10)) * 0.001f;
  light->shadowOpacity = fraction255(context.intAt(11));
  light->shadowScissor = context.intAt(12) != 0;
  if (cutoff <= beam) beam = cutoff - 0.01f;
  light->spotBeamAngle = beam;
  light->spotCutoffAngle = cutoff;
}

}  // namespace quib
