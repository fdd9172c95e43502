// Loop subdivision: every level splits each triangle into four, with edge
// and vertex points from Loop's weights, or midpoints for linear levels,
// open borders and (optionally) smoothing-group seams.
#include <algorithm>
#include <cmath>

#include "mesh/kobject.h"

namespace quib {

namespace {

// Subdivide lowers its level count until four to the power of levels, times the face count, stays
// within this.
constexpr int64_t kMaxSubdividedFaces = 50000;
// Four faces per level: past this many levels even one face is over the cap.
constexpr int32_t kLevelsBeyondAnyCap = 9;

// Loop's weight (5/8 - (3/8 + cos(2π/n)/4)²) / n. Example: n = 6 gives a = 1/2 and (0.625 - 0.25)
// / 6 = 1/16. With no edges the weight is 0.
float loopBeta(int32_t n) {
  if (n <= 0) return 0;
  const float a = 0.375f + 0.25f * std::cos(6.2831855f / static_cast<float>(n));
  return (0.625f - a * a) / static_cast<float>(n);
}

struct BetaTable {
  float beta[32];
  BetaTable() {
    for (int32_t n = 0; n < 32; ++n) beta[n] = loopBeta(n);
  }
  // Valences below 32 read the table; higher ones are computed on each call.
  float operator()(int32_t n) const { return n < 32 ? beta[n] : loopBeta(n); }
};

// The corner of face f that is neither end of the edge.
const Vec4& oppositeCorner(const KObject& mesh, int32_t f, const Edge& e) {
  const Face& face = mesh.faces[f];
  for (int32_t index : face.v) {
    if (index != e.start && index != e.end) return mesh.vertices[index].position;
  }
  return mesh.vertices[face.v[0]].position;  // a degenerate face: any corner
}

// Borders, kept seams, edges missing a face and non-smooth steps take the midpoint; otherwise 3/8
// of each end plus 1/8 of each opposite corner, weights summing to 1.
Vec4 edgePoint(const KObject& mesh, const Edge& e, bool smooth, bool keepSeams) {
  const Vec4 sum = mesh.vertices[e.start].position + mesh.vertices[e.end].position;
  const bool linear = !smooth || e.flags == kEdgeOpen || (e.flags == kEdgeSeam && keepSeams) ||
                      e.face0 == kNoIndex || e.face1 == kNoIndex;
  if (linear) return sum * 0.5f;
  return sum * 0.375f + oppositeCorner(mesh, e.face0, e) * 0.125f +
         oppositeCorner(mesh, e.face1, e) * 0.125f;
}

// An interior vertex moves to (1 - nβ) × its position + β × the sum of its n neighbours. A crease
// vertex takes 3/4 of itself and 1/8 of the far ends of its first two open or seam edges, and
// stays put with fewer. Other flags, or a non-smooth step, keep it in place. Dropping the seam
// flag when seams are not kept lets a seam-only vertex smooth like an interior one.
Vec4 vertexPoint(const KObject& mesh, int32_t vi, bool smooth, bool keepSeams,
                 const BetaTable& beta) {
  const Vertex& v = mesh.vertices[vi];
  uint32_t flags = v.flags;
  if (!keepSeams && (flags & kVertexSeam)) flags = 0;
  auto otherEnd = [&](int32_t i) -> const Vec4& {
    const Edge& e = mesh.edges[mesh.vertexEdgePool[v.edges + i]];
    return mesh.vertices[e.start == vi ? e.end : e.start].position;
  };
  if (flags == 0 && smooth) {
    const int32_t n = v.edgeCount;
    const float b = beta(n);
    Vec4 sum;
    for (int32_t i = 0; i < n; ++i) sum = sum + otherEnd(i);
    return v.position * (1 - static_cast<float>(n) * b) + sum * b;
  }
  if ((flags & kVertexCrease) && smooth) {
    int32_t found[2], count = 0;
    for (int32_t i = 0; i < v.edgeCount && count < 2; ++i) {
      const int32_t f = mesh.edges[mesh.vertexEdgePool[v.edges + i]].flags;
      if (f == kEdgeOpen || f == kEdgeSeam) found[count++] = i;
    }
    if (count == 2) return v.position * 0.75f + (otherEnd(found[0]) + otherEnd(found[1])) * 0.125f;
  }
  return v.position;
}

// Data coordinates follow the split linearly: midpoints on the edges.
void splitChannel(UVChannel& channel, int32_t faceCount) {
  // Each face's three coordinates become twelve: four children, in the order LoopStep writes its
  // faces. Faces past the channel's own count stay at the default Vec4.
  std::vector<Vec4> next(static_cast<size_t>(faceCount) * 12);
  const auto mid = [](const Vec4& a, const Vec4& b) { return (a + b) * 0.5f; };
  for (int32_t f = 0; f < faceCount && f < channel.uvFaceCount(); ++f) {
    const Vec4* t = &channel.uv[static_cast<size_t>(f) * 3];
    const Vec4 m[3] = {mid(t[0], t[1]), mid(t[1], t[2]), mid(t[2], t[0])};
    Vec4* out = &next[static_cast<size_t>(f) * 12];
    for (int k = 0; k < 3; ++k) {
      out[k * 3 + 0] = t[k];
      out[k * 3 + 1] = m[k];
      out[k * 3 + 2] = m[(k + 2) % 3];
    }
    out[9] = m[0], out[10] = m[1], out[11] = m[2];
  }
  channel.uv = std::move(next);
}

}  // namespace

// Nothing changes when the quick check fails or the topology cannot be built, which leaves
// topologyDirty set; setting it first forces a fresh build for the current faces.
void KObject::LoopStep(bool smooth, bool keepSeams) {
  if (!CheckConsistencyQuick()) return;
  EnsureNormals();
  topologyDirty = 1;
  BuildTopology();
  if (topologyDirty) return;
  static const BetaTable beta;
  const int32_t v = VertexCount(), e = EdgeCount(), f = FaceCount();
  // Old vertices keep their indices and edge i's point sits at v + i. All points are computed from
  // the old positions into a separate array, so no neighbour sees a moved position. Example: one
  // triangle (3 vertices, 3 edges) gives 6 vertices and 4 faces. New vertices carry positions
  // only; Subdivide recomputes normals.
  std::vector<Vertex> next(static_cast<size_t>(v) + e);
  for (int32_t i = 0; i < e; ++i) {
    next[v + i].position = edgePoint(*this, edges[i], smooth, keepSeams);
    edges[i].newVertex = v + i;
  }
  for (int32_t i = 0; i < v; ++i) next[i].position = vertexPoint(*this, i, smooth, keepSeams, beta);
  std::vector<Face> nextFaces(static_cast<size_t>(f) * 4);
  for (int32_t fi = 0; fi < f; ++fi) {
    const Face& old = faces[fi];
    int32_t mid[3];
    for (int k = 0; k < 3; ++k) mid[k] = edges[old.edge[k]].newVertex;
    Face* out = &nextFaces[static_cast<size_t>(fi) * 4];
    // Child k keeps corner k with the points of its two edges; child 3 is the middle triangle.
    for (int k = 0; k < 3; ++k) {
      out[k].v[0] = old.v[k];
      out[k].v[1] = mid[k];
      out[k].v[2] = mid[(k + 2) % 3];
    }
    out[3].v[0] = mid[0], out[3].v[1] = mid[1], out[3].v[2] = mid[2];
    for (int k = 0; k < 4; ++k) {
      out[k].cornerCount = 3;
      out[k].smoothGroups = old.smoothGroups;
      out[k].faceTag = old.faceTag;
    }
  }
  for (auto& channel : uvChannels) {
    if (channel) splitChannel(*channel, f);
  }
  vertices = std::move(next);
  faces = std::move(nextFaces);
  // The edges describe the old mesh.
  freeTopology();
}

void KObject::Subdivide(int32_t levels, int32_t sharpness, int32_t sharpnessSM) {
  EnsureNormals();
  levels = std::min(levels, kLevelsBeyondAnyCap);  // the loop below gives the same level
  while (levels > 0 && std::pow(4.0, levels) * FaceCount() > kMaxSubdividedFaces) --levels;
  // The first sharpness levels are linear and seams are kept while i < sharpnessSM; the last level
  // is always smooth and keeps no seams. Example: 3 levels, sharpness 1, sharpnessSM 1 give one
  // linear level keeping seams, then two smooth ones.
  for (int32_t i = 0; i < levels; ++i) {
    if (i == levels - 1) {
      LoopStep(true, false);
    } else {
      LoopStep(i >= sharpness, i < sharpnessSM);
    }
  }
  ComputeNormals();
  for (int32_t c = 0; c < kUVChannelCount; ++c) RegenerateUV(c);
}

}  // namespace quib
