// One component of a vector by axis number (0 x, 1 y, 2 z).
#pragma once
#include "engine/vecmath.h"

namespace quib {

inline float axisValue(const Vec4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
inline float& axisRef(Vec4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The Euler rotation of radians about one axis, through degrees as every
// deformer turns its angles.
inline Mat34 axisRotation(int axis, float radians) {
  Vec3 deg;
  (axis == 0 ? deg.x : axis == 1 ? deg.y : deg.z) = radians * 57.29578f;
  return eulerRotation(deg);
}

}  // namespace quib
