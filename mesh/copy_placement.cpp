/*
 * Computes the position, rotation and scale of each copy in a row. Without noise, each copy takes
 * the running step and then the step advances by one increment, so copy 0 gets the identity
 * placement. With noise, every copy draws fresh per-axis factors from a generator seeded with the
 * noise value, so the same noise gives the same row, and scales pass through uniformScale, which
 * blends each axis toward their mean.
 */
#include "mesh/copy_placement.h"

#include "bitmap/random.h"

namespace quib {

namespace {

// One axis of the noisy offsets: A for position, B for rotation, C for scale.
struct AxisDraw {
  double a, b, c;
};

AxisDraw drawAxis(RandomGenerator& random, int32_t distribution) {
  AxisDraw d;
  if (distribution == 1) {
    // Position and rotation draws are recentred by (x − 0.5)·2, so a draw of 0.75 gives 0.5; scale
    // draws are used as they come.
    d.a = (random.nextAround(0.5f) - 0.5) * 2;
    d.b = (random.nextAround(0.5f) - 0.5) * 2;
    d.c = random.nextAround(0.0f);
  } else {
    d.a = (random.nextDouble() - 0.5) * 2;
    d.b = (random.nextDouble() - 0.5) * 2;
    d.c = random.nextDouble();
  }
  return d;
}

// avg = (s.x + s.y + s.z) · 1/3 · uniformness; s = s·(1 − uniformness) + avg + 1.
Vec4 uniformScale(const Vec4& s, float uniformness) {
  // With s = (0.3, 0.6, 0.9) and uniformness 1, avg is 0.6 and every axis becomes 1.6; with
  // uniformness 0, the axes become 1.3, 1.6 and 1.9.
  const float avg = (s.x + s.y + s.z) * 0.33333334f * uniformness;
  const float keep = 1 - uniformness;
  return {s.x * keep + avg + 1, s.y * keep + avg + 1, s.z * keep + avg + 1, 0};
}

}  // namespace

Mat34 CopyPlacement::matrix() const {
  return transformMatrix({position.x, position.y, position.z}, {rotation.x, rotation.y, rotation.z},
                         {scale.x, scale.y, scale.z});
}

std::vector<CopyPlacement> copyPlacements(const Vec4& position, const Vec4& rotation,
                                          const Vec4& scale, int32_t noise, int32_t count,
                                          int32_t distribution, float uniformness) {
  RandomGenerator random;
  random.seed(static_cast<uint32_t>(noise));
  // d is the scale increment per copy, so a scale of 1 on an axis adds nothing.
  const Vec4 d = scale - Vec4{1, 1, 1, 0};
  std::vector<CopyPlacement> out(static_cast<size_t>(count));
  CopyPlacement step;
  for (CopyPlacement& copy : out) {
    if (noise != 0) {
      AxisDraw axis[3];
      for (AxisDraw& a : axis) a = drawAxis(random, distribution);
      step.position = {static_cast<float>(position.x * axis[0].a),
                       static_cast<float>(position.y * axis[1].a),
                       static_cast<float>(position.z * axis[2].a), 0};
      step.rotation = {static_cast<float>(rotation.x * axis[0].b),
                       static_cast<float>(rotation.y * axis[1].b),
                       static_cast<float>(rotation.z * axis[2].b), 0};
      const Vec4 s{static_cast<float>(d.x * axis[0].c), static_cast<float>(d.y * axis[1].c),
                   static_cast<float>(d.z * axis[2].c), 0};
      step.scale = uniformScale(s, uniformness);
    }
    // The copy is stored before the step advances, so with position (1,0,0) and no noise, copies
    // sit at x 0, 1, 2 and so on.
    copy = step;
    if (noise == 0) {
      step.position = step.position + position;
      step.rotation = step.rotation + rotation;
      step.scale = step.scale + d;
    }
  }
  return out;
}

}  // namespace quib
