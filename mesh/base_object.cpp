/*
 * Implements the box arithmetic, copying and transform setters shared by every renderable object.
 * Local boxes start inverted at the largest float and grow per point; finishLocal turns an invalid
 * box into the unit box before deriving centre and radius, and worldBoundsFromLocal carries that
 * box through an optional instance matrix and the world matrix with transformWorldBox. CopyTo runs
 * beginCopy, which records the operator's mask and asks EffectiveCopyMask for the widened one,
 * then copyBasePart. Every transform setter funnels into applyMatrices, which composes with a
 * previous transform and ends in UpdateWorldBounds(0).
 */
#include "mesh/base_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quib {

namespace {

// Axis 0 is x, 1 is y, any other value z.
float component(const Vec4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void setComponent(Vec4& v, int axis, float value) {
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// Length of column `axis` of the linear part.
float columnLength(const Mat34& m, int axis) {
  // Column `axis` is where that unit axis lands, so its length is the scale along it; rows
  // (2,0,0), (0,3,0), (0,0,1) give 2, 3 and 1.
  float a = component(m.r0, axis), b = component(m.r1, axis), c = component(m.r2, axis);
  return std::sqrt(a * a + b * b + c * c);
}

}  // namespace

void ObjectBounds::emptyLocal() {
  // Only xyz are reset and w is kept, so the first growLocal sets both corners to that point.
  localMin = {kLargestFloat, kLargestFloat, kLargestFloat, localMin.w};
  localMax = {-kLargestFloat, -kLargestFloat, -kLargestFloat, localMax.w};
}

bool boxValid(const Vec4& min, const Vec4& max) {
  const float values[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
  for (float v : values) {
    // A coordinate still at ±kLargestFloat marks a box that was never grown; fabs catches both
    // signs.
    if (std::fabs(v) == kLargestFloat) return false;
  }
  return !(min.x > max.x || min.y > max.y || min.z > max.z);
}

bool ObjectBounds::localValid() const { return boxValid(localMin, localMax); }

void ObjectBounds::finishLocal() {
  if (!localValid()) {
    // An empty local box thus becomes [-1, 1] on each axis, centre 0, radius sqrt(3) ≈ 1.732.
    localMin = {-1, -1, -1, localMin.w};
    localMax = {1, 1, 1, localMax.w};
  }
  localCenter = (localMin + localMax) * 0.5f;
  localRadius = length(localMax - localCenter);
}

Mat34 rotationPart(const Mat34& m) {
  Mat34 r = m;
  r.t = {0, 0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) {
    float l = columnLength(m, axis);
    if (l == 0.0f) continue;  // a flattened axis keeps its zero column
    setComponent(r.r0, axis, component(m.r0, axis) / l);
    setComponent(r.r1, axis, component(m.r1, axis) / l);
    setComponent(r.r2, axis, component(m.r2, axis) / l);
  }
  return r;
}

void transformWorldBox(ObjectBounds& b, const Mat34& m) {
  // Scale is taken out before rotating and put back afterwards per axis; with no rotation, box
  // (0,0,0)–(1,1,1) and x scale 2 gives x from 0 to 2 before translation.
  const Vec4 scale{columnLength(m, 0), columnLength(m, 1), columnLength(m, 2), 0};
  const Mat34 rotation = rotationPart(m);
  Vec4 lo{kLargestFloat, kLargestFloat, kLargestFloat, 0};
  Vec4 hi{-kLargestFloat, -kLargestFloat, -kLargestFloat, 0};
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of corner pick max or min for x, y and z, so the loop visits all eight
    // corners.
    Vec4 p{corner & 1 ? b.worldMax.x : b.worldMin.x, corner & 2 ? b.worldMax.y : b.worldMin.y,
           corner & 4 ? b.worldMax.z : b.worldMin.z, 0};
    Vec4 q = rotation.applyVector(p);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z), 0};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z), 0};
  }
  b.worldMin = {lo.x * scale.x + m.t.x, lo.y * scale.y + m.t.y, lo.z * scale.z + m.t.z,
                b.worldMin.w};
  b.worldMax = {hi.x * scale.x + m.t.x, hi.y * scale.y + m.t.y, hi.z * scale.z + m.t.z,
                b.worldMax.w};
  b.worldCenter = (b.worldMin + b.worldMax) * 0.5f;
  b.worldRadius = length(b.worldMax - b.worldCenter);
}

void WorldBox::grow(const Vec4& p) {
  low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z), 1};
  high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z), 1};
}

void WorldBox::growByBox(const Vec4& boxLow, const Vec4& boxHigh, const Mat34& m) {
  for (int corner = 0; corner < 8; ++corner) {
    grow(m.applyPoint({corner & 1 ? boxHigh.x : boxLow.x, corner & 2 ? boxHigh.y : boxLow.y,
                       corner & 4 ? boxHigh.z : boxLow.z, 1}));
  }
}

uint32_t EffectiveCopyMask(const KBaseObject& source, KBaseObject* destination) {
  if (!destination) return 0;
  // With no input change and no rebuild, the stored mask is returned unchanged.
  uint32_t m = destination->copyMask;
  if (destination->inputChanged) {
    // The union is stored back; with operator mask CopyUV (2) and source mask CopyGeometry (4),
    // both the destination and the result become 6.
    destination->copyMask |= source.copyMask;
    m = destination->copyMask;
    // An empty union still copies the base part; only the returned value changes, not the stored
    // mask.
    if (m == 0) m = CopyBase;
  }
  if (destination->rebuilt) {
    // rebuilt is one-shot: cleared here, so only the first copy into a new object copies
    // everything.
    m = CopyAll;
    destination->rebuilt = false;
  }
  return m;
}

bool KBaseObject::beginCopy(KBaseObject* destination, uint32_t mask, uint32_t& effective) {
  // Copying happens only between objects with the same typeId; otherwise the destination is left
  // untouched.
  if (!destination || destination->typeId != typeId) return false;
  destination->copyMask = mask;
  effective = EffectiveCopyMask(*this, destination);
  return true;
}

void KBaseObject::copyBasePart(KBaseObject& d, uint32_t effective) const {
  if (!(effective & CopyBase)) return;
  d.bounds = bounds;
  d.transform = transform;
  // The destination gets its own newly constructed material, and whatever it held before is
  // released.
  d.material = material ? std::make_unique<KMaterial>(*material) : nullptr;
  copyShaderInto(d.shader, shader.get());
  d.zIndex = zIndex;
  d.visible = visible;
  d.showBounds = showBounds;
  d.showNormals = showNormals;
}

void KBaseObject::CopyTo(KBaseObject* destination, uint32_t mask) {
  uint32_t effective = 0;
  if (!beginCopy(destination, mask, effective)) return;
  copyBasePart(*destination, effective);
}

void KBaseObject::worldBoundsFromLocal(const Mat34* instance) {
  if (!bounds.localValid()) UpdateBounds();  // leaves a valid box (the unit box at worst)
  // The world box starts as the local box; each transformWorldBox below then maps it in place, the
  // instance matrix first.
  bounds.worldMin = bounds.localMin;
  bounds.worldMax = bounds.localMax;
  bounds.worldCenter = bounds.localCenter;
  bounds.worldRadius = bounds.localRadius;
  if (instance) transformWorldBox(bounds, *instance);
  transformWorldBox(bounds, transform.world);
}

void KBaseObject::applyMatrices(const Mat34& world, const Mat34& rotation,
                                const ObjectTransform* previous) {
  if (previous) {
    transform.world = Then(previous->world, world);
    transform.worldRotation = Then(previous->worldRotation, rotation);
  } else {
    transform.world = world;
    transform.worldRotation = rotation;
  }
  UpdateWorldBounds(0);
}

void KBaseObject::SetMatrix(const Mat34& m, const ObjectTransform* previous) {
  applyMatrices(m, rotationPart(m), previous);
}

void KBaseObject::SetMatrixData(const void* twelveFloats, const ObjectTransform* previous) {
  float f[12];
  std::memcpy(f, twelveFloats, sizeof f);  // the floats need not be aligned
  Mat34 m;
  // Rows r0, r1 and r2 take three floats each and the translation takes the last three; w is zero
  // throughout.
  m.r0 = {f[0], f[1], f[2], 0};
  m.r1 = {f[3], f[4], f[5], 0};
  m.r2 = {f[6], f[7], f[8], 0};
  m.t = {f[9], f[10], f[11], 0};
  SetMatrix(m, previous);
}

void KBaseObject::SetTransform(const Vec4& position, const Vec4& rotationDeg, const Vec4& scale,
                               const Vec4& pivot, const ObjectTransform* previous) {
  transform.pivot = pivot;
  const Vec3 rotation{rotationDeg.x, rotationDeg.y, rotationDeg.z};
  // Translating by −pivot first and adding pivot to the position makes rotation and scale act
  // about the pivot: the pivot point itself ends at position + pivot.
  const Vec4 moved = position + pivot;
  Mat34 m = transformMatrix({moved.x, moved.y, moved.z}, rotation, {scale.x, scale.y, scale.z});
  m = Then(translationMatrix({-pivot.x, -pivot.y, -pivot.z}), m);
  // worldRotation gets the Euler rotation alone, so scale never enters it.
  applyMatrices(m, eulerRotation(rotation), previous);
}

void KBaseObject::ReleaseResources() {
  material.reset();
  shader.reset();
}

}  // namespace quib
