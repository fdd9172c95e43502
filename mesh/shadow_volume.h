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

namespace quib {

class KObject;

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

 private:
  void buildInstance(const KObject& mesh, const Mat34& world, const Mat34& rotation,
                     const LightSource& light, const Vec4& direction);
  void clear();
  bool eyeMayBeInside(const KObject& mesh, const Vec4& eye) const;

  std::vector<Vec4> worldPositions_;  // scratch of one build
  std::vector<float> facing_;         // per face: <= 0 lit
  std::vector<Vec4> caps_;            // the caps of every instance, after all sides
};

using ShadowVolumeSet = std::array<ShadowVolume, kMaxSceneLights>;

// The stencil state for drawing volumes (volumePass) or for the darkening
// pass, and its undoing.
void beginShadowStencil(bool volumePass, bool zFail);
void endShadowStencil(bool volumePass);

}  // namespace quib
