// The camera record: where drawing happens. Projections put the far plane
// at infinity, so the far value never changes the picture (z-fail shadow
// volumes need that).
#pragma once
#include <array>
#include <cstdint>

#include "engine/vecmath.h"

namespace quib {

struct KCamera {
  Mat34 orientation;  // rows right, forward, up; zero translation
  Vec4 position;
  float fov = 60;  // vertical, degrees
  float aspect = 1.333f;
  float zNear = 0.1f;
  float zFar = 200;  // kept for the record

  // Position and rotation in degrees: rotation.x turns about the up axis,
  // rotation.y raises or lowers the view, rotation.z rolls.
  void set(const Vec3& position, const Vec3& rotation);
  // Projection and modelview for the current viewport.
  void apply();
  // Projection with the given aspect; the view turned by angle degrees
  // about the eye's vertical axis, the eye at the origin.
  void applySlice(float angle, float sliceAspect) const;

  const Vec4& right() const { return orientation.r0; }
  const Vec4& forward() const { return orientation.r1; }
  const Vec4& up() const { return orientation.r2; }
};

// Pushes the far plane of the current projection matrix to infinity.
void setInfiniteFarPlane(float zNear);
// Clears colour (alpha 1) and depth.
void clearScreen(const std::array<float, 4>& colour);

}  // namespace quib
