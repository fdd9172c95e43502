// Vectors and row-vector affine matrices shared by every subsystem.
#pragma once
#include <cmath>

namespace quib {

// Degrees to radians, as every angle parameter is converted (the float value
// of 0.017453292).
inline constexpr float kDegreesToRadians = 0.017453292f;

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// Geometric operations use x, y, z and leave w unchanged.
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;

  Vec4 operator+(const Vec4& o) const { return {x + o.x, y + o.y, z + o.z, w}; }
  Vec4 operator-(const Vec4& o) const { return {x - o.x, y - o.y, z - o.z, w}; }
  Vec4 operator*(float s) const { return {x * s, y * s, z * s, w}; }
};

inline float dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec4 cross(const Vec4& a, const Vec4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, a.w};
}
inline float length(const Vec4& a) { return std::sqrt(dot(a, a)); }

// A zero-length vector normalises to (1, 0, 0).
inline Vec4 normalize(const Vec4& a) {
  float l = length(a);
  if (!(l > 0.0f) || !std::isfinite(l)) return {1, 0, 0, a.w};
  return {a.x / l, a.y / l, a.z / l, a.w};
}

// acos(min(1, dot / (|a| |b|))), 0 when |a| |b| is 0.
inline float angleBetween(const Vec4& a, const Vec4& b) {
  float l = length(a) * length(b);
  if (l == 0.0f) return 0.0f;
  float c = dot(a, b) / l;
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  return std::acos(c);
}

// Rows r0, r1, r2 of the linear part, then the translation t.
// A point maps to p.x r0 + p.y r1 + p.z r2 + t (row vectors).
struct Mat34 {
  Vec4 r0{1, 0, 0, 0}, r1{0, 1, 0, 0}, r2{0, 0, 1, 0}, t{0, 0, 0, 0};

  Vec4 applyPoint(const Vec4& p) const {
    return {p.x * r0.x + p.y * r1.x + p.z * r2.x + t.x, p.x * r0.y + p.y * r1.y + p.z * r2.y + t.y,
            p.x * r0.z + p.y * r1.z + p.z * r2.z + t.z, p.w};
  }
  Vec4 applyVector(const Vec4& v) const {
    return {v.x * r0.x + v.y * r1.x + v.z * r2.x, v.x * r0.y + v.y * r1.y + v.z * r2.y,
            v.x * r0.z + v.y * r1.z + v.z * r2.z, v.w};
  }
  // GL's column-major order: r0, 0, r1, 0, r2, 0, t, 1.
  void toGL(float out[16]) const {
    const Vec4* rows[4] = {&r0, &r1, &r2, &t};
    for (int i = 0; i < 4; ++i) {
      out[i * 4 + 0] = rows[i]->x;
      out[i * 4 + 1] = rows[i]->y;
      out[i * 4 + 2] = rows[i]->z;
      out[i * 4 + 3] = i == 3 ? 1.0f : 0.0f;
    }
  }
};

// Applies a first, then b: linear part a·b, translation ta·b + tb.
inline Mat34 Then(const Mat34& a, const Mat34& b) {
  Mat34 m;
  m.r0 = b.applyVector(a.r0);
  m.r1 = b.applyVector(a.r1);
  m.r2 = b.applyVector(a.r2);
  m.t = b.applyPoint(a.t);
  m.r0.w = m.r1.w = m.r2.w = m.t.w = 0;
  return m;
}

inline Mat34 scaleMatrix(const Vec3& s) {
  Mat34 m;
  m.r0 = {s.x, 0, 0, 0};
  m.r1 = {0, s.y, 0, 0};
  m.r2 = {0, 0, s.z, 0};
  return m;
}

inline Mat34 translationMatrix(const Vec3& p) {
  Mat34 m;
  m.t = {p.x, p.y, p.z, 0};
  return m;
}

// Euler rotation from degrees, each multiplied by 0.017453292.
inline Mat34 eulerRotation(const Vec3& deg) {
  float rx = deg.x * kDegreesToRadians, ry = deg.y * kDegreesToRadians,
        rz = deg.z * kDegreesToRadians;
  float sx = std::sin(rx), cx = std::cos(rx), sy = std::sin(ry), cy = std::cos(ry);
  float sz = std::sin(rz), cz = std::cos(rz);
  Mat34 m;
  m.r0 = {cy * cz, cy * sz, -sy, 0};
  m.r1 = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0};
  m.r2 = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0};
  return m;
}

// The transform of (position, rotation, scale): Then(Then(S, R), T).
inline Mat34 transformMatrix(const Vec3& position, const Vec3& rotationDeg, const Vec3& scale) {
  return Then(Then(scaleMatrix(scale), eulerRotation(rotationDeg)), translationMatrix(position));
}

// Element-wise linear interpolation over the twelve floats.
inline Mat34 lerp(const Mat34& a, const Mat34& b, float u) {
  auto l = [u](const Vec4& p, const Vec4& q) {
    return Vec4{p.x + (q.x - p.x) * u, p.y + (q.y - p.y) * u, p.z + (q.z - p.z) * u, 0};
  };
  return {l(a.r0, b.r0), l(a.r1, b.r1), l(a.r2, b.r2), l(a.t, b.t)};
}

}  // namespace quib
