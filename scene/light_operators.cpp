// "Light inf.", "Light local" and "Spotlight".
#include <algorithm>
#include <cmath>

#include "engine/context.h"
#include "material/kmaterial.h"
#include "scene/klight.h"
#include "scene/operators.h"
#include "scene/slots.h"

namespace quib {

namespace {

KLight* outputLight(ExecutionContext& context) {
  // Null when the node has no light output or it is not a KLight; each operator then changes
  // nothing.
  return dynamic_cast<KLight*>(context.lightOutput);
}

Vec4 point(const Vec3& v) { return {v.x, v.y, v.z, 1}; }

float fraction255(int32_t value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

void executeLightInf(ExecutionContext& context) {
  KLight* light = outputLight(context);
  if (!light) return;
  using namespace slots::LightInf;
  light->color = colourFromARGB(context.colourAt(kDiffuse));
  // The angles are in tenths of a degree: 450 means 45°.
  const float azimuth = static_cast<float>(context.intAt(kAzimuth)) / 10.0f * kDegreesToRadians;
  const float elevation = static_cast<float>(context.intAt(kElevation)) / 10.0f * kDegreesToRadians;
  // Elevation is measured from +z and azimuth from +x towards +y: elevation 900 with azimuth 0
  // gives (1, 0, 0), elevation 0 gives straight up.
  Vec4 towardsLight = normalize({std::sin(elevation) * std::cos(azimuth),
                                 std::sin(elevation) * std::sin(azimuth), std::cos(elevation), 0});
  // w 0 makes the position a direction towards the light for GL and the light table.
  towardsLight.w = 0;
  light->setPosition(towardsLight);
  light->attenuation = 0;
  // 0–255 maps to 0–1; KScene casts shadows only above 0.01, so values 0 to 2 cast none.
  light->shadowOpacity = fraction255(context.intAt(kShadowOpacity));
}

void executeLightLocal(ExecutionContext& context) {
  KLight* light = outputLight(context);
  if (!light) return;
  using namespace slots::LightLocal;
  light->color = colourFromARGB(context.colourAt(kDiffuse));
  light->setPosition(point(context.vectorAt(kPosition)));
  // Thousandths: 50 becomes a linear attenuation of 0.05.
  light->attenuation = static_cast<float>(context.intAt(kAttenuation)) * 0.001f;
  light->shadowOpacity = fraction255(context.intAt(kShadowOpacity));
  light->shadowScissor = context.intAt(kShadowScissor) != 0;
}

void executeSpotlight(ExecutionContext& context) {
  KLight* light = outputLight(context);
  if (!light) return;
  using namespace slots::Spotlight;
  light->color = colourFromARGB(context.colourAt(kColor));
  const float multiplier = context.floatAt(kMultiplier);
  // The multiplier never drops below 0.0001, so the colour is never zeroed or negated by it.
  light->multiplier = multiplier > 0.0001f ? multiplier : 0.0001f;
  light->setPosition(point(context.vectorAt(kPosition)));
  const Vec3 d = context.vectorAt(kDirection);
  light->spotDirection = normalize({d.x, d.y, d.z, 0});
  float beam = std::min(context.floatAt(kSpotBeamAngle), 89.99f);
  beam = beam > 0.01f ? beam : 0.01f;
  // Capping the cutoff at 89.99 keeps isSpotlight true for every spotlight.
  float cutoff = std::min(context.floatAt(kSpotCutoffAngle), 89.99f);
  cutoff = cutoff > 0.02f ? cutoff : 0.02f;
  light->attenuation = static_cast<float>(context.intAt(kAttenuation)) * 0.001f;
  light->shadowOpacity = fraction255(context.intAt(kShadowOpacity));
  light->shadowScissor = context.intAt(kShadowScissor) != 0;
  // The beam stays below the cutoff: beam 40 with cutoff 30 becomes 29.99, so KLight::enable
  // computes a positive t.
  if (cutoff <= beam) beam = cutoff - 0.01f;
  light->spotBeamAngle = beam;
  light->spotCutoffAngle = cutoff;
}

}  // namespace quib
