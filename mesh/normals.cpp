// Face, vertex and corner normals, and the tangent frame.
#include <algorithm>
#include <bit>
#include <cmath>

#include "mesh/angle_limit.h"
#include "mesh/kobject.h"

namespace quib {

namespace {

Vec4 dividedBy(const Vec4& v, int count) {
  const float c = static_cast<float>(count);
  return {v.x / c, v.y / c, v.z / c, v.w};
}

// Whether two faces around a vertex smooth into each other: the test of
// every corner walk, which does not depend on which of the two asks.
class SmoothTest {
 public:
  SmoothTest(const KObject::NormalScratch& n, float smoothingAngle)
      : n_(n), limit_(smoothingAngle), coneCosine_(coneCosineFor(smoothingAngle)) {}

  bool pair(int32_t fi, int32_t gi) const {
    return limit_.atMost(n_.normal[fi], n_.normal[gi], n_.length[fi] * n_.length[gi]);
  }

  // True when every two faces around vertex vi pass pair(), decided in one
  // pass: each face lies within angle a of the faces' mean direction, so any
  // two lie within 2a of each other. The margin on the cosine is far wider
  // than the rounding of pair(), so a yes here is a yes there for every
  // pair; a no only sends the vertex to the pairwise walk. A face listed
  // twice (two corners on vi) is left to the walk, which skips it.
  bool wholeVertex(const int32_t* around, int32_t count, int32_t vi) const {
    if (count <= 1) return true;
    if (!(coneCosine_ <= 1)) return false;  // an angle too small (or NaN) for any margin
    // Any axis will do, so the mean may round freely; only the cosines to
    // it must be close, and float keeps them within 1e-6.
    Vec4 mean;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t fi = around[i];
      const float l = n_.length[fi];
      if (!(l > 0) || !std::isfinite(l) || cornersOn(fi, vi) != 1) return false;
      mean = mean + n_.normal[fi] * (1 / l);
    }
    if (coneCosine_ < -1) return true;  // any two finite directions pass
    const float ml = quib::length(mean);
    if (!(ml > 1e-3f)) return false;
    float least = 1;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t fi = around[i];
      least = std::min(least, dot(n_.normal[fi], mean) / (n_.length[fi] * ml));
    }
    // cos 2a = 2 cos² a − 1 while a is at most a right angle.
    return least >= 0 && 2.0 * least * least - 1 >= coneCosine_;
  }

 private:
  const KObject::NormalScratch& n_;
  AngleLimit limit_;
  double coneCosine_;  // the cosine two faces must reach to pass for sure

  // pair() rounds its cosine within a few float ulps (1e-6) and decides by
  // the cosine alone outside 1e-4 of the limit's; 2e-4 clears both. Beyond
  // a half turn every angle passes (-2 stands for that).
  static double coneCosineFor(float limit) {
    if (!(limit >= 0)) return 2;
    if (limit >= 3.2f) return -2;
    return std::cos(static_cast<double>(limit)) + 2e-4;
  }

  int cornersOn(int32_t fi, int32_t vi) const {
    const int32_t* c = &n_.corner[fi * 3];
    return (c[0] == vi) + (c[1] == vi) + (c[2] == vi);
  }
};

// The pair tests of up to 64 faces around a vertex, each pair tested once:
// bit j of row i tells whether faces i and j smooth into each other.
struct PairTable {
  static constexpr int32_t kMaxFaces = 64;
  uint64_t row[kMaxFaces];

  PairTable(const SmoothTest& test, const int32_t* around, int32_t count) {
    std::fill(row, row + count, uint64_t{0});
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t j = i + 1; j < count; ++j) {
        // Set without a branch: around a crease the answers alternate.
        const uint64_t near = around[i] != around[j] && test.pair(around[i], around[j]);
        row[i] |= near << j;
        row[j] |= near << i;
      }
    }
  }
};

// The corners of vertex vi from the faces around it: add(g, first) sums
// face g's value (first: the sum starts with it) and set(fi, count) gives
// every corner of face fi on vi the sum over count. When the whole vertex
// is smooth, all its corners share one sum of its faces taken in the order
// of the vertex's face list; otherwise each corner starts from its own face
// and adds, in that order, the others that pass the pair test.
template <class Add, class Set>
void smoothVertex(const SmoothTest& test, const int32_t* around, int32_t count, int32_t vi, Add add,
                  Set set) {
  if (test.wholeVertex(around, count, vi)) {
    for (int32_t i = 0; i < count; ++i) add(around[i], i == 0);
    for (int32_t i = 0; i < count; ++i) set(around[i], count);
    return;
  }
  if (count <= PairTable::kMaxFaces) {
    const PairTable table(test, around, count);
    for (int32_t i = 0; i < count; ++i) {
      add(around[i], true);
      int summed = 1;
      for (uint64_t rest = table.row[i]; rest != 0; rest &= rest - 1) {  // in list order
        add(around[std::countr_zero(rest)], false);
        summed += 1;
      }
      set(around[i], summed);
    }
    return;
  }
  // Many faces and no common cone: each pair is tested from both sides
  // rather than kept in a table that grows with the square of the count.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t fi = around[i];
    add(fi, true);
    int summed = 1;
    for (int32_t j = 0; j < count; ++j) {
      const int32_t gi = around[j];
      if (gi == fi || !test.pair(fi, gi)) continue;
      add(gi, false);
      summed += 1;
    }
    set(fi, summed);
  }
}

// A corner value: the sum over count, with the w of the corner's own face.
Vec4 cornerValue(const Vec4& sum, int count, float w) {
  Vec4 v = dividedBy(sum, count);
  v.w = w;
  return v;
}

}  // namespace

void KObject::InvalidateNormals() {
  if (vertices.empty()) return;
  UpdateBounds();  // the bounds follow at once: the next deformer measures them
  normalsDue = true;
  normalsAngle = smoothingAngle;
  shadowDirty = listDirty = tangentsDirty = reducerDirty = true;
}

void KObject::EnsureNormals() {
  if (normalsDue) computeNormals(normalsAngle);
}

void KObject::ComputeNormals() {
  if (vertices.empty()) return;
  UpdateBounds();
  computeNormals(smoothingAngle);
}

// Face normals into the scratch arrays with the vertex sums in one pass
// over the (wide) face records, the corners from the scratch, and one pass
// writing both back.
void KObject::computeNormals(float angle) {
  normalsDue = false;
  if (vertices.empty()) return;
  normalsDerived = true;
  normalsAngle = angle;
  NormalScratch& n = normalScratch;
  const size_t faceCount = faces.size();
  n.normal.resize(faceCount);
  n.length.resize(faceCount);
  // Faces that have not changed since the last time keep their corners.
  if (faceStamp == 0 || n.cornerStamp != faceStamp || n.corner.size() != faceCount * 3) {
    n.corner.resize(faceCount * 3);
    for (size_t i = 0; i < faceCount; ++i) {
      for (int k = 0; k < 3; ++k) n.corner[i * 3 + k] = faces[i].v[k];
    }
    n.cornerStamp = faceStamp;
  }
  for (Vertex& v : vertices) v.normal = {0, 0, 0, v.normal.w};
  for (size_t i = 0; i < faceCount; ++i) {
    const int32_t* c = &n.corner[i * 3];
    const Vec4& p0 = vertices[c[0]].position;
    const Vec4& p1 = vertices[c[1]].position;
    const Vec4& p2 = vertices[c[2]].position;
    const Vec4 normal = normalize(cross(p0 - p1, p0 - p2));  // a degenerate face gets (1, 0, 0)
    n.normal[i] = normal;
    n.length[i] = quib::length(normal);  // multiplied per pair as angleBetween does
    for (int k = 0; k < 3; ++k) {
      Vec4& vn = vertices[c[k]].normal;
      vn = vn + normal;
    }
  }
  // A vertex that no face uses keeps a sound (1, 0, 0) rather than 0 / 0.
  for (Vertex& v : vertices) v.normal = normalize(v.normal);
  shadowDirty = listDirty = tangentsDirty = reducerDirty = true;
  const bool corners = smoothCorners(angle);
  for (size_t i = 0; i < faceCount; ++i) {
    Face& f = faces[i];
    f.normal = n.normal[i];
    if (!corners) continue;
    for (int k = 0; k < 3; ++k) f.cornerNormal[k] = n.result[i * 3 + k];  // not renormalised
  }
}

void KObject::SmoothCornerNormals() {
  EnsureNormals();
  NormalScratch& n = normalScratch;
  n.normal.resize(faces.size());
  n.length.resize(faces.size());
  n.corner.resize(faces.size() * 3);
  for (size_t i = 0; i < faces.size(); ++i) {
    n.normal[i] = faces[i].normal;
    n.length[i] = quib::length(n.normal[i]);
    for (int k = 0; k < 3; ++k) n.corner[i * 3 + k] = faces[i].v[k];
  }
  n.cornerStamp = faceStamp;
  if (!smoothCorners(smoothingAngle)) return;
  normalsAngle = smoothingAngle;  // derived normals stay derived, now for this angle
  for (size_t i = 0; i < faces.size(); ++i) {
    for (int k = 0; k < 3; ++k) faces[i].cornerNormal[k] = n.result[i * 3 + k];
  }
}

// Vertex by vertex over the scratch face normals, into the scratch result
// (3 per face); false without topology, and then the corners stay.
bool KObject::smoothCorners(float angle) {
  BuildTopology();
  if (topologyDirty) return false;
  NormalScratch& n = normalScratch;
  n.result.resize(faces.size() * 3);
  const SmoothTest test(n, angle);
  for (int32_t vi = 0; vi < VertexCount(); ++vi) {
    const Vertex& v = vertices[vi];
    const int32_t* around = vertexFacePool.data() + v.faces;  // the pool is empty without faces
    Vec4 sum;
    smoothVertex(
        test, around, v.faceCount, vi,
        [&](int32_t g, bool first) { sum = first ? n.normal[g] : sum + n.normal[g]; },
        [&](int32_t fi, int count) {
          const Vec4 corner = cornerValue(sum, count, n.normal[fi].w);
          for (int k = 0; k < 3; ++k) {
            if (n.corner[fi * 3 + k] == vi) n.result[fi * 3 + k] = corner;
          }
        });
  }
  return true;
}

void KObject::ComputeTangentFrame(int32_t channel) {
  if (channel < 0 || channel >= kUVChannelCount || !uvChannels[channel]) return;
  const UVChannel& uv = *uvChannels[channel];
  if (uv.uvFaceCount() < FaceCount()) return;  // a channel that lags the faces has no frame
  EnsureNormals();
  BuildTopology();
  if (topologyDirty) return;
  NormalScratch& n = normalScratch;
  n.normal.resize(faces.size());
  n.length.resize(faces.size());
  n.corner.resize(faces.size() * 3);
  for (int32_t fi = 0; fi < FaceCount(); ++fi) {
    Face& f = faces[fi];
    const Vec4 e1 = vertices[f.v[0]].position - vertices[f.v[1]].position;
    const Vec4 e2 = vertices[f.v[0]].position - vertices[f.v[2]].position;
    const Vec4* t = &uv.uv[static_cast<size_t>(fi) * 3];
    const Vec4 d1 = t[0] - t[1], d2 = t[0] - t[2];
    // Guarded like every normalisation: a degenerate mapping gives (1, 0, 0), not NaN.
    f.faceBinormal = normalize(e1 * d2.x - e2 * d1.x);
    f.faceTangent = normalize(e1 * d2.y - e2 * d1.y);
    n.normal[fi] = f.normal;
    n.length[fi] = quib::length(f.normal);
    for (int k = 0; k < 3; ++k) n.corner[fi * 3 + k] = f.v[k];
  }
  n.cornerStamp = faceStamp;
  const SmoothTest test(n, smoothingAngle);
  for (int32_t vi = 0; vi < VertexCount(); ++vi) {
    const Vertex& v = vertices[vi];
    const int32_t* around = vertexFacePool.data() + v.faces;
    Vec4 binormal, tangent;
    smoothVertex(
        test, around, v.faceCount, vi,
        [&](int32_t g, bool first) {
          const Face& f = faces[g];
          binormal = first ? f.faceBinormal : binormal + f.faceBinormal;
          tangent = first ? f.faceTangent : tangent + f.faceTangent;
        },
        [&](int32_t fi, int count) {
          Face& f = faces[fi];
          const Vec4 b = cornerValue(binormal, count, f.faceBinormal.w);
          const Vec4 t = cornerValue(tangent, count, f.faceTangent.w);
          for (int k = 0; k < 3; ++k) {
            if (f.v[k] != vi) continue;
            f.cornerBinormal[k] = b;
            f.cornerTangent[k] = t;
          }
        });
  }
}

}  // namespace quib
