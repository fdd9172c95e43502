// The randomised Menger sponge.
#include <algorithm>

#include "bitmap/random.h"
#include "engine/log.h"
#include "mesh/kobject.h"

namespace quib {

namespace {

// Each level multiplies the mesh by up to 27; the authoring tool stops at 3.
constexpr int32_t kMaxSpongeLevels = 3;

// Appends one scaled copy of the template cube per kept leaf cell; the random draws happen in a
// fixed cell order, so one seed with the same settings always yields the same sponge.
struct SpongeBuilder {
  KObject& mesh;
  const KObject& cube;
  RandomGenerator& random;
  int32_t levels;
  float keep1, keep2;

  // Template corners span -1 ... 1: (p + 1) × half + min sends -1 to min and 1 to max. The copied
  // faces are shifted by the vertex count taken before the append.
  void appendCube(const Vec4& min, const Vec4& max) {
    const int32_t offset = mesh.VertexCount();
    const Vec4 half = (max - min) * 0.5f;
    for (const Vertex& source : cube.vertices) {
      Vertex v;
      const Vec4 p = source.position + Vec4{1, 1, 1, 0};
      v.position = {p.x * half.x + min.x, p.y * half.y + min.y, p.z * half.z + min.z,
                    source.position.w};
      v.normal = source.normal;
      mesh.vertices.push_back(v);
    }
    for (const Face& source : cube.faces) mesh.faces.push_back(KObject::copyFace(source, offset));
  }

  // True for 7 of the 27 cells, those with at least two middle coordinates: the centre and the six
  // face centres.
  static bool centreOrFaceCentre(int x, int y, int z) {
    return (x == 1) + (y == 1) + (z == 1) >= 2;
  }

  void recurse(const Vec4& min, const Vec4& max, int32_t depth) {
    if (depth == levels) {
      appendCube(min, max);
      return;
    }
    const Vec4 step = (max - min) * 0.33333334f;
    for (int z = 0; z < 3; ++z) {
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
          // A central cell survives the first draw only when a falls below keep1; b is drawn only
          // for cells that pass, so the sequence of draws depends on keep1.
          const float a = random.nextFloat();
          if (a >= keep1 && centreOrFaceCentre(x, y, z)) continue;
          const float b = random.nextFloat();
          if (b < keep2) continue;
          const Vec4 cellMin{min.x + x * step.x, min.y + y * step.y, min.z + z * step.z, min.w};
          recurse(cellMin, cellMin + step, depth + 1);
        }
      }
    }
  }
};

}  // namespace

void KObject::BuildSponge(int32_t levels, float keep1, float keep2, int32_t seed) {
  RandomGenerator random;
  random.seed(static_cast<uint32_t>(seed));
  FreeGeometry();
  transform.reset();
  if (levels < 0 || levels > kMaxSpongeLevels) {
    log("Sponge: %d iterations clamped to 0 ... %d", levels, kMaxSpongeLevels);
    levels = std::clamp(levels, 0, kMaxSpongeLevels);
  }
  // Room for the case where no cell is removed: 27 cells per level, 8 vertices and 12 triangles
  // per template cube.
  int64_t cubes = 1;
  for (int32_t i = 0; i < levels; ++i) cubes *= 27;
  vertices.reserve(static_cast<size_t>(cubes * 8));
  faces.reserve(static_cast<size_t>(cubes * 12));
  spongeLevels = levels;
  spongeVariation1 = keep1;
  spongeVariation2 = keep2;

  KObject cube;
  // Type 6 is the 8-corner box spanning -1 ... 1, the span appendCube maps from.
  cube.BuildShape(0, 0, {}, {}, 6, 0, 0);
  SpongeBuilder builder{*this, cube, random, levels, keep1, keep2};
  builder.recurse({-1, -1, -1, 1}, {1, 1, 1, 1}, 0);
  MarkGeometryChanged();
  UpdateBounds();  // each sub-cube keeps the template's corner normals
}

}  // namespace quib
