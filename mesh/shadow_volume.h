// A mesh's stencil shadow volume for one light: the sides extruded from the
// silhouette edges, then the caps (the lit faces and their extrusion to
// infinity). Vertices are homogeneous world positions: w = 1 on the mesh,
// w = 0 at infinity.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/vecmath.h"
#include "mesh/light_source.h"
#include "platform/gl_buffer.h"

namespace quib {

class KObject;

// The current view of the shadow passes: projection × modelview and the
// viewport, read from GL once per light.
struct ShadowView {
  float clip[16]{};  // column-major
  int viewport[4]{};

  static ShadowView current();
};

// The window rectangle that a light's volumes can touch: no pixel outside
// it is drawn by any of them.
struct ShadowReach {
  bool any = false;       // some volume has triangles on screen
  bool bounded = true;    // false: they may touch any pixel
  float minX = 3.4e38f, minY = 3.4e38f, maxX = -3.4e38f, maxY = -3.4e38f;
};

struct ShadowVolume {
  std::vector<Vec4> vertices;  // grows by doubling and keeps its room between builds
  Vec4 lightPosition;          // the light the volume was built for
  int32_t drawCount = 0;       // vertices to draw: sides only (z-pass) or all (z-fail)
  int32_t capsStart = 0;       // sides come first
  int32_t end = 0;
  bool zFail = false;
  bool stale = true;  // the mesh changed since this volume was built

  // Rebuilds when the light moved or the mesh changed since the last build;
  // an open mesh, or one beyond a local light's reach, gets an empty volume.
  void build(KObject& mesh, const LightSource& light);
  // z-fail when the eye may lie inside the volume, z-pass (sides only)
  // otherwise; sets drawCount.
  void chooseMode(const KObject& mesh, const Vec4& eye);
  // Adds the volume's window rectangle to reach; false when it has no
  // triangles or lies wholly outside the viewport.
  bool reachOnScreen(const ShadowView& view, ShadowReach& reach) const;
  // Draws the first drawCount vertices from the volume's vertex buffer,
  // uploading them first when they were rebuilt.
  void draw();

 private:
  void buildInstance(const KObject& mesh, const Mat34& world, const Mat34& rotation,
                     const LightSource& light, const Vec4& direction);
  void clear();
  void findBox();
  bool eyeMayBeInside(const KObject& mesh, const Mat34& world, const Vec4& eye) const;

  std::vector<Vec4> worldPositions_;  // scratch of one build
  std::vector<float> facing_;         // per face: <= 0 lit
  std::vector<Vec4> caps_;            // the caps of every instance, after all sides
  Vec4 low_, high_;                   // the box of the volume's points on the mesh
  GLBuffer buffer_;                   // the vertices as last uploaded
  bool uploaded_ = false;             // buffer_ holds this build's vertices
};

using ShadowVolumeSet = std::array<ShadowVolume, kMaxSceneLights>;

// The stencil state for drawing volumes (volumePass) or for the darkening
// pass, and its undoing.
void beginShadowStencil(bool volumePass, bool zFail);
void endShadowStencil(bool volumePass);

}  // namespace quib
