// The deformers: Vertex Noize, Smooth, Twist, Bend, Taper and Displace move
// vertices in place; the faces stay as they are and the normals are left due.
#include <cmath>

#include "bitmap/random.h"
#include "engine/bits.h"
#include "mesh/kobject.h"
#include "mesh/vec_axis.h"

namespace quib {

namespace {

Vec4 times(const Vec4& a, const Vec4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w}; }

// Bit for bit, so that NaNs and signed zeros compare as what they are.
bool sameBits(const Vec4& a, const Vec4& b) {
  return bitsFromFloat(a.x) == bitsFromFloat(b.x) && bitsFromFloat(a.y) == bitsFromFloat(b.y) &&
         bitsFromFloat(a.z) == bitsFromFloat(b.z) && bitsFromFloat(a.w) == bitsFromFloat(b.w);
}

// The extent of the local box along an axis; the deformers divide by it.
float extentAlong(const ObjectBounds& b, int axis) {
  return axisValue(b.localMax, axis) - axisValue(b.localMin, axis);
}

// The texel index of a coordinate wrapped into 0 … side − 1; false for a
// coordinate that names no texel (NaN or infinite).
bool wrappedTexel(float coordinate, int32_t side, int32_t& out) {
  const float scaled = static_cast<float>(side) * coordinate;
  if (!std::isfinite(scaled)) return false;
  const double n = std::fmod(std::trunc(static_cast<double>(scaled)), side);
  out = static_cast<int32_t>(std::fmod(side + n, side));
  return true;
}

Vec4 displaceDirection(int32_t direction, const Vec4& normal) {
  switch (((direction % 4) + 4) % 4) {
    case 1: return {1, 0, 0, 0};
    case 2: return {0, 1, 0, 0};
    case 3: return {0, 0, 1, 0};
    default: return normal;  // a new node's Direction 0 pushes along the vertex normal
  }
}

}  // namespace

void KObject::VertexNoise(int32_t direction, int32_t seed, float a0, float a1, float a2, float a3) {
  if (!CheckConsistencyQuick()) return;
  RandomGenerator random(static_cast<uint32_t>(seed));
  const Vec4 amp{a0 * a3, a1 * a3, a2 * a3, 0};
  if (direction == 1) EnsureNormals();  // pushes along the vertex normals
  for (Vertex& v : vertices) {
    if (direction == 1) {
      const float e = random.nextFloat();
      v.position = v.position + times(v.normal, amp * e);
    } else {
      const float r1 = (random.nextFloat() - 0.5f) * 2;
      const float r2 = (random.nextFloat() - 0.5f) * 2;
      const float r3 = (random.nextFloat() - 0.5f) * 2;
      v.position = v.position + times(Vec4{r3, r2, r1, 0}, amp);
    }
  }
  InvalidateNormals();
}

// Smoothness arrives as the iteration count and SmoothnessIt as the
// strength: stored documents rely on that order.
void KObject::Smooth(int32_t iterations, int32_t strength) {
  const float w = static_cast<float>(strength) / 255;
  BuildTopology();
  if (topologyDirty) iterations = 0;  // no topology: nothing to average over
  for (int32_t pass = 0; pass < iterations; ++pass) {
    bool moved = false;
    for (int32_t vi = 0; vi < VertexCount(); ++vi) {
      Vertex& v = vertices[vi];
      if (v.edgeCount == 0) continue;
      Vec4 sum;
      for (int32_t i = 0; i < v.edgeCount; ++i) {
        const Edge& e = edges[vertexEdgePool[v.edges + i]];
        sum = sum + vertices[e.start == vi ? e.end : e.start].position;
      }
      const Vec4 avg = sum * (1.0f / static_cast<float>(v.edgeCount));
      const Vec4 next = v.position * (1 - w) + avg * w;
      moved = moved || !sameBits(next, v.position);
      v.position = next;
    }
    // A pass is a function of the positions alone: one that changes no bit
    // hands the next pass the same input, so no later pass changes anything.
    if (!moved) break;
  }
  InvalidateNormals();
}

void KObject::Twist(const Vec4& reference, int32_t axis, float angle) {
  if (!CheckConsistencyQuick()) return;
  axis = normalisedAxis(axis);
  const float extent = extentAlong(bounds, axis);
  if (extent == 0 || !std::isfinite(extent)) return;  // a flat mesh has nothing to twist along
  const float ref = axisValue(reference, axis);
  for (Vertex& v : vertices) {
    const float t = (axisValue(v.position, axis) - ref) / extent * angle;
    if (!(t > 0)) continue;
    const Mat34 r = axisRotation(axis, t);
    v.position = r.applyVector(v.position - reference) + reference;
  }
  InvalidateNormals();
}

void KObject::Bend(int32_t axis, float angle) {
  if (!CheckConsistencyQuick()) return;
  axis = normalisedAxis(axis);
  const float extent = extentAlong(bounds, axis);
  if (!(angle > 0) || extent == 0 || !std::isfinite(extent)) return;
  const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
  const float low = axisValue(bounds.localMin, axis);
  Vec4 c = bounds.localCenter;
  axisRef(c, axis) = low;
  axisRef(c, a1) = axisValue(bounds.localCenter, a1) + extent * (1.0053097f / angle);
  for (Vertex& v : vertices) {
    const float phi = angle * (axisValue(v.position, axis) - low) / extent;
    axisRef(v.position, axis) = low;
    v.position = axisRotation(a2, phi).applyVector(v.position - c) + c;
  }
  InvalidateNormals();
}

void KObject::Taper(int32_t axis, int32_t effect, float amount, float curve) {
  if (!CheckConsistencyQuick()) return;
  axis = normalisedAxis(axis);
  const float extent = extentAlong(bounds, axis);
  if (extent == 0 || !std::isfinite(extent)) return;
  Vec4 mask{1, 1, 1, 0};
  if (effect >= 0 && effect <= 2) {
    mask = {0, 0, 0, 0};
    axisRef(mask, effect) = 1;
  } else if (effect == 3) {
    mask = {1, 1, 0, 0};
  } else if (effect == 4) {
    mask = {0, 1, 1, 0};
  }
  const Vec4 centre = bounds.localCenter;
  for (Vertex& v : vertices) {
    Vec4 q = v.position - centre;
    const float t = axisValue(q, axis) / extent;
    const float f = amount * t + curve * t * t;
    q = times(q, mask * f + Vec4{1, 1, 1, 0});
    v.position = q + centre;
  }
  InvalidateNormals();
}

void KObject::Displace(float multiplier, int32_t direction, int32_t channel, const float* pixels,
                       int32_t side) {
  if (!CheckConsistencyQuick()) return;
  const int32_t index = channel - 1;
  if (index < 0 || index >= kUVChannelCount || !uvChannels[index] || !pixels || side <= 0) return;
  const UVChannel& uv = *uvChannels[index];
  if (((direction % 4) + 4) % 4 == 0) EnsureNormals();  // pushes along the vertex normals
  for (Vertex& v : vertices) v.mark = 0;
  const int32_t faceLimit = std::min(FaceCount(), uv.uvFaceCount());
  for (int32_t fi = 0; fi < faceLimit; ++fi) {
    for (int k = 0; k < 3; ++k) {
      Vertex& v = vertices[faces[fi].v[k]];
      if (v.mark != 0) continue;
      const Vec4& t = uv.uv[fi * 3 + k];
      int32_t x = 0, y = 0;
      if (!wrappedTexel(t.x, side, x) || !wrappedTexel(t.y, side, y)) continue;
      const float red = pixels[(static_cast<int64_t>(side) * y + x) * 4];
      v.position = v.position + displaceDirection(direction, v.normal) * (multiplier * red);
      v.mark = 1;
    }
  }
  InvalidateNormals();
}

}  // namespace quib
