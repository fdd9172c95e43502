// The renderable object: what every object-list operator produces and the
// scene draws. Its virtual operations are the whole vocabulary operators,
// the engine and the renderer use; most do nothing here and only the mesh
// (KObject) gives them a body.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/vecmath.h"
#include "material/kmaterial.h"
#include "material/kshader.h"

namespace quib {

struct ViewFrustum;
struct LightSource;
struct ShadowView;
struct ShadowReach;

// What CopyTo copies.
enum CopyMaskBits : uint32_t { CopyBase = 1, CopyUV = 2, CopyGeometry = 4, CopyAll = 7 };

enum ObjectTypeId : int32_t {
  kTypeBaseObject = 1,
  kTypeMesh = 3,
  kType3DText = 5,
  kTypeList = 9,
  kTypeParticles = 17,
};

constexpr float kLargestFloat = 3.4028235e38f;

// Local and world bounding volumes.
struct ObjectBounds {
  Vec4 localMin{kLargestFloat, kLargestFloat, kLargestFloat, 0};
  Vec4 localMax{-kLargestFloat, -kLargestFloat, -kLargestFloat, 0};
  Vec4 localCenter;
  float localRadius = 0;
  Vec4 worldMin{kLargestFloat, kLargestFloat, kLargestFloat, 0};
  Vec4 worldMax{-kLargestFloat, -kLargestFloat, -kLargestFloat, 0};
  Vec4 worldCenter;
  float worldRadius = 0;

  void emptyLocal();
  void growLocal(const Vec4& p) {
    localMin.x = std::min(localMin.x, p.x);
    localMin.y = std::min(localMin.y, p.y);
    localMin.z = std::min(localMin.z, p.z);
    localMax.x = std::max(localMax.x, p.x);
    localMax.y = std::max(localMax.y, p.y);
    localMax.z = std::max(localMax.z, p.z);
  }
  bool localValid() const;
  // An invalid local box becomes the unit box; then centre and radius.
  void finishLocal();
};

// A box is valid unless a coordinate is the largest float or min > max.
bool boxValid(const Vec4& min, const Vec4& max);

struct ObjectTransform {
  Mat34 world;          // object to world, used for drawing
  Mat34 worldRotation;  // the rotation part alone: no translation, unit columns
  Vec4 pivot;

  void reset() { *this = ObjectTransform{}; }
};

// Copies of the world box transformed by m: rotate the corners, take their
// axis-aligned box, then scale per axis and translate.
void transformWorldBox(ObjectBounds& bounds, const Mat34& m);

// A world box, grown point by point; empty until the first point.
struct WorldBox {
  Vec4 low{kLargestFloat, kLargestFloat, kLargestFloat, 1};
  Vec4 high{-kLargestFloat, -kLargestFloat, -kLargestFloat, 1};

  bool empty() const { return low.x > high.x; }
  void grow(const Vec4& p);
  // Grows by the eight corners of the box [low, high] carried by m.
  void growByBox(const Vec4& boxLow, const Vec4& boxHigh, const Mat34& m);
};

class KBaseObject {
 public:
  bool rebuilt = true;  // a new object gets a full first copy
  ObjectBounds bounds;
  ObjectTransform transform;
  std::unique_ptr<KMaterial> material;
  std::unique_ptr<KShader> shader;  // used when material is empty
  bool inputChanged = false;
  uint32_t copyMask = CopyAll;
  int32_t zIndex = 0;
  bool visible = true;
  bool showBounds = false;
  bool showNormals = false;
  int32_t typeId = kTypeBaseObject;

  KBaseObject() = default;
  KBaseObject(const KBaseObject&) = delete;
  KBaseObject& operator=(const KBaseObject&) = delete;
  virtual ~KBaseObject() = default;

  // A new, empty object of this one's class: CreateObject(typeId).
  virtual std::unique_ptr<KBaseObject> CreateObject() const = 0;

  virtual bool CheckConsistencyQuick() = 0;
  virtual bool CheckConsistency() = 0;
  virtual int32_t VertexCount() const = 0;
  virtual int32_t FaceCount() const = 0;
  virtual void CopyTo(KBaseObject* destination, uint32_t mask);
  // Kept for its place among the operations; nothing calls it.
  virtual bool LoadAtoms(const char* text, int32_t ignored, int32_t filter) { return false; }
  virtual bool Render(ViewFrustum* frustum, int32_t lightIndex, uint8_t skipMaterial,
                      int32_t pass) = 0;
  virtual void UpdateBounds() = 0;
  virtual void UpdateWorldBounds(int32_t instance) = 0;

  // Transform setters; each ends with UpdateWorldBounds(0). With a previous
  // transform, that one is applied first.
  virtual void SetMatrixData(const void* twelveFloats, const ObjectTransform* previous);
  virtual void SetMatrix(const Mat34& m, const ObjectTransform* previous);
  virtual void SetTransform(const Vec4& position, const Vec4& rotationDeg, const Vec4& scale,
                            const Vec4& pivot, const ObjectTransform* previous);

  // Replaces the transform by a drawn one (mesh/modifiers_placement.cpp).
  virtual void Shake(const Vec4& position, const Vec4& rotation, const Vec4& scale, int32_t type,
                     float randomness, float value, float scaleUniformness);
  // Operations the mesh modifiers give a body to; nothing here.
  virtual void TransformCopies(const Vec4& position, const Vec4& rotation, const Vec4& scale,
                               int32_t noise, int32_t count, int32_t distribution,
                               float scaleUniformness) {}
  virtual void SetInstances(const Vec4& position, const Vec4& rotation, const Vec4& scale,
                            int32_t noise, int32_t count, int32_t distribution,
                            float scaleUniformness) {}
  virtual void Subdivide(int32_t levels, int32_t sharpness, int32_t sharpnessSM) {}
  virtual void MapUV(int32_t type, int32_t channel, int32_t flipU, int32_t flipV, int32_t cap,
                     int32_t depth, int32_t page, const Vec4& position, const Vec4& rotation,
                     const Vec4& inverseScale, const Vec4& tile) {}
  virtual void VertexNoise(int32_t direction, int32_t seed, float a0, float a1, float a2,
                           float a3) {}
  virtual void Smooth(int32_t iterations, int32_t strength) {}
  virtual void FlipFaces() {}
  virtual void Twist(const Vec4& reference, int32_t axis, float angle) {}
  virtual void Bend(int32_t axis, float angle) {}
  virtual void Taper(int32_t axis, int32_t effect, float amount, float curve) {}
  virtual void Mirror(int32_t plane, uint8_t connect, float position) {}
  // pixels: side × side RGBA floats.
  virtual void Displace(float multiplier, int32_t direction, int32_t channel, const float* pixels,
                        int32_t side) {}
  virtual void Reduce(float amount) {}
  virtual void InvalidateShadow() {}
  // Draws the world box (or sphere) in green (mesh/draw_bounds.cpp).
  virtual void DrawBounds(const ObjectBounds* box, uint8_t sphere);
  // A light's shadow pass first prepares every caster's volume (built or
  // kept, its counting mode chosen, its window rectangle added to reach;
  // false: nothing to draw), then draws the prepared ones into the stencil
  // buffer. An object that cannot tell its rectangle may touch any pixel.
  virtual bool PrepareShadowVolume(const Vec4& eye, const LightSource* light, int32_t lightIndex,
                                   const ShadowView& view, ShadowReach& reach);
  virtual void DrawShadowVolume(const Vec4& eye, const LightSource* light, int32_t lightIndex) {}
  // Grows box by a world box holding every point the object draws (nothing
  // when it draws nothing); false when its drawing is not held by its box.
  virtual bool GrowDrawnBox(WorldBox& box) {
    (void)box;
    return false;
  }
  virtual void DrawUVLayout(int32_t channel, int32_t side, float* out) {}
  virtual void DrawNormals() {}
  virtual void ReleaseResources();

 protected:
  // The start of every CopyTo: false when there is nothing to copy into;
  // otherwise stores the operator's mask and gives the effective one.
  bool beginCopy(KBaseObject* destination, uint32_t mask, uint32_t& effective);
  void copyBasePart(KBaseObject& destination, uint32_t effective) const;
  // The world box from the local one: through an instance matrix (if
  // given), then through transform.world. An invalid local box is measured
  // first with UpdateBounds.
  void worldBoundsFromLocal(const Mat34* instance);
  // Applies world (and worldRotation) with the previous transform first.
  void applyMatrices(const Mat34& world, const Mat34& rotation, const ObjectTransform* previous);
};

// What CopyTo copies: the operator's mask, widened by what changed upstream
// when an input changed, and everything for an object that was just made.
uint32_t EffectiveCopyMask(const KBaseObject& source, KBaseObject* destination);

// The rotation part of a matrix: translation zero, columns of unit length.
Mat34 rotationPart(const Mat34& m);

}  // namespace quib
