// A mesh's stencil shadow volume for one light: the sides extruded from the
// silhouette edges, then the caps (the extruded lit faces, then the lit faces
// themselves). Vertices are homogeneous world positions: w = 1 on the mesh,
// w = 0 at infinity. A directional light's volume ends just past the box of
// everything the scene draws, when the scene can tell that box: no receiver
// lies further, and the short volume costs far fewer pixels than one
// reaching to the horizon.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/vecmath.h"
#include "mesh/base_object.h"
#include "mesh/light_source.h"
#include "platform/gl_buffer.h"

namespace quib {

class KObject;

// The current view of the shadow passes: projection × modelview and the
// viewport, read from GL once per light.
struct ShadowView {
  float clip[16]{};  // column-major
  int viewport[4]{};
  // How far the near plane's corners lie from the eye; negative when the
  // projection is not a perspective one.
  float nearReach = -1;
  // The box of everything the scene draws; empty when some object cannot
  // tell where it draws.
  WorldBox scene;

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
  int32_t drawCount = 0;       // vertices to draw: see chooseMode
  int32_t capsStart = 0;       // sides come first, then the far caps
  int32_t nearCapsStart = 0;   // the lit faces themselves come last
  int32_t end = 0;
  bool zFail = false;
  bool finite = false;  // every placement ends past the scene's box, none at infinity
  bool stale = true;  // the mesh changed since this volume was built

  // Rebuilds when the light moved or the mesh changed since the last build;
  // an open mesh, or one beyond a local light's reach, gets an empty volume.
  void build(KObject& mesh, const LightSource& light, const WorldBox& scene = {});
  // z-fail (everything) when the eye may lie inside the volume, z-pass
  // otherwise: the sides, and the far caps where a view ray may meet a
  // finite volume's far end before a receiver. Sets drawCount.
  // nearReach (see ShadowView) lets a directional light's volume rule the
  // eye out by its distance across the rays as well; negative: unknown.
  void chooseMode(const KObject& mesh, const Vec4& eye, float nearReach = -1);
  // Adds the volume's window rectangle to reach; false when it has no
  // triangles or lies wholly outside the viewport.
  bool reachOnScreen(const ShadowView& view, ShadowReach& reach) const;
  // Draws the first drawCount vertices from the volume's vertex buffer,
  // uploading them first when they were rebuilt.
  void draw();

 private:
  void buildInstance(const KObject& mesh, const Mat34& world, const Mat34& rotation,
                     const LightSource& light, const Vec4& direction, const WorldBox& scene);
  void clear();
  bool eyeMayBeInside(const KObject& mesh, const Mat34& world, const Vec4& eye,
                      float nearReach) const;
  bool farCapCounts(const Vec4& eye) const;

  std::vector<Vec4> worldPositions_;  // scratch of one build
  std::vector<Vec4> farPositions_;    // the same, extruded away from the light
  std::vector<float> facing_;         // per face: <= 0 lit
  std::vector<Vec4> farCaps_, nearCaps_;  // of every instance, after all sides
  WorldBox scene_;                        // the scene's box the volume was built for
  uint32_t farAxes_ = 0;                  // bit per axis whose exit plane a placement passed
  bool infiniteParts_ = false;            // some placement reaches to infinity
  WorldBox box_;                      // holds the volume's finite points
  GLBuffer buffer_;                   // the vertices as last uploaded
  bool uploaded_ = false;             // buffer_ holds this build's vertices
  size_t bufferBytes_ = 0;            // the size of buffer_'s storage
};

using ShadowVolumeSet = std::array<ShadowVolume, kMaxSceneLights>;

// The stencil state for drawing volumes (volumePass) or for the darkening
// pass, and its undoing.
void beginShadowStencil(bool volumePass, bool zFail);
void endShadowStencil(bool volumePass);

}  // namespace quib
