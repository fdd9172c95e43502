// Face, vertex and corner normals, and the tangent frame.
#include <cmath>

#include "mesh/angle_limit.h"
#include "mesh/kobject.h"

namespace quib {

namespace {

Vec4 dividedBy(const Vec4& v, int count) {
  const float c = static_cast<float>(count);
  return {v.x / c, v.y / c, v.z / c, v.w};
}

// The face normals with their lengths and corners, side by side: the
// smoothing loops visit every face around every corner and read nothing
// else of the (much wider) face records.
struct FaceNormals {
  std::vector<Vec4> normal;
  std::vector<float> length;
  std::vector<int32_t> corner;  // 3 per face

  explicit FaceNormals(const std::vector<Face>& faces)
      : normal(faces.size()), length(faces.size()), corner(faces.size() * 3) {
    for (size_t i = 0; i < faces.size(); ++i) {
      normal[i] = faces[i].normal;
      length[i] = quib::length(normal[i]);  // multiplied per pair as angleBetween does
      for (int k = 0; k < 3; ++k) corner[i * 3 + k] = faces[i].v[k];
    }
  }
};

// Calls add(g) for every other face g around corner k of face fi whose
// normal is within the smoothing angle of fi's; returns 1 + their number.
template <class Add>
int smoothNeighbours(const KObject& mesh, const FaceNormals& n, const AngleLimit& limit, int32_t fi,
                     int k, Add add) {
  const Vertex& v = mesh.vertices[n.corner[fi * 3 + k]];
  int count = 1;
  for (int32_t i = 0; i < v.faceCount; ++i) {
    const int32_t gi = mesh.vertexFacePool[v.faces + i];
    if (gi == fi) continue;
    if (limit.atMost(n.normal[fi], n.normal[gi], n.length[fi] * n.length[gi])) {
      add(gi);
      count += 1;
    }
  }
  return count;
}

}  // namespace

void KObject::ComputeNormals() {
  if (vertices.empty()) return;
  UpdateBounds();
  for (Vertex& v : vertices) v.normal = {0, 0, 0, v.normal.w};
  for (Face& f : faces) {
    const Vec4& p0 = vertices[f.v[0]].position;
    const Vec4& p1 = vertices[f.v[1]].position;
    const Vec4& p2 = vertices[f.v[2]].position;
    f.normal = normalize(cross(p0 - p1, p0 - p2));  // a degenerate face gets (1, 0, 0)
    for (int32_t index : f.v) {
      Vec4& n = vertices[index].normal;
      n = n + f.normal;
    }
  }
  // A vertex that no face uses keeps a sound (1, 0, 0) rather than 0 / 0.
  for (Vertex& v : vertices) v.normal = normalize(v.normal);
  shadowDirty = listDirty = tangentsDirty = reducerDirty = true;
  SmoothCornerNormals();
}

// Vertex by vertex: whether two faces around a vertex smooth into each
// other does not depend on which of them asks, so each pair is tested once;
// every corner then sums its face's normal and its smooth neighbours' in the
// order of the vertex's face list, as a corner-by-corner walk would.
void KObject::SmoothCornerNormals() {
  BuildTopology();
  if (topologyDirty) return;
  NormalScratch& n = normalScratch;
  n.normal.resize(faces.size());
  n.length.resize(faces.size());
  n.corner.resize(faces.size() * 3);
  n.result.resize(faces.size() * 3);
  for (size_t i = 0; i < faces.size(); ++i) {
    n.normal[i] = faces[i].normal;
    n.length[i] = quib::length(n.normal[i]);  // multiplied per pair as angleBetween does
    for (int k = 0; k < 3; ++k) n.corner[i * 3 + k] = faces[i].v[k];
  }
  const AngleLimit limit(smoothingAngle);
  for (int32_t vi = 0; vi < VertexCount(); ++vi) {
    const Vertex& v = vertices[vi];
    const int32_t* around = vertexFacePool.data() + v.faces;  // the pool is empty without faces
    const int32_t count = v.faceCount;
    n.smooth.assign(static_cast<size_t>(count) * count, 0);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t fi = around[i];
      for (int32_t j = i + 1; j < count; ++j) {
        const int32_t gi = around[j];
        if (gi == fi) continue;
        const bool near = limit.atMost(n.normal[fi], n.normal[gi], n.length[fi] * n.length[gi]);
        n.smooth[i * count + j] = n.smooth[j * count + i] = near;
      }
    }
    for (int32_t i = 0; i < count; ++i) {
      const int32_t fi = around[i];
      Vec4 sum = n.normal[fi];
      int summed = 1;
      for (int32_t j = 0; j < count; ++j) {
        if (!n.smooth[i * count + j]) continue;
        sum = sum + n.normal[around[j]];
        summed += 1;
      }
      for (int k = 0; k < 3; ++k) {
        if (n.corner[fi * 3 + k] == vi) n.result[fi * 3 + k] = dividedBy(sum, summed);
      }
    }
  }
  // Written back in face order: the face records are wide.
  for (size_t i = 0; i < faces.size(); ++i) {
    for (int k = 0; k < 3; ++k) faces[i].cornerNormal[k] = n.result[i * 3 + k];  // not renormalised
  }
}

void KObject::ComputeTangentFrame(int32_t channel) {
  if (channel < 0 || channel >= kUVChannelCount || !uvChannels[channel]) return;
  const UVChannel& uv = *uvChannels[channel];
  if (uv.uvFaceCount() < FaceCount()) return;  // a channel that lags the faces has no frame
  BuildTopology();
  if (topologyDirty) return;
  for (int32_t fi = 0; fi < FaceCount(); ++fi) {
    Face& f = faces[fi];
    const Vec4 e1 = vertices[f.v[0]].position - vertices[f.v[1]].position;
    const Vec4 e2 = vertices[f.v[0]].position - vertices[f.v[2]].position;
    const Vec4* t = &uv.uv[static_cast<size_t>(fi) * 3];
    const Vec4 d1 = t[0] - t[1], d2 = t[0] - t[2];
    // Guarded like every normalisation: a degenerate mapping gives (1, 0, 0), not NaN.
    f.faceBinormal = normalize(e1 * d2.x - e2 * d1.x);
    f.faceTangent = normalize(e1 * d2.y - e2 * d1.y);
  }
  const FaceNormals n(faces);
  const AngleLimit limit(smoothingAngle);
  for (int32_t fi = 0; fi < FaceCount(); ++fi) {
    Face& f = faces[fi];
    for (int k = 0; k < 3; ++k) {
      Vec4 binormal = f.faceBinormal, tangent = f.faceTangent;
      const int count = smoothNeighbours(*this, n, limit, fi, k, [&](int32_t g) {
        binormal = binormal + faces[g].faceBinormal;
        tangent = tangent + faces[g].faceTangent;
      });
      f.cornerBinormal[k] = dividedBy(binormal, count);
      f.cornerTangent[k] = dividedBy(tangent, count);
    }
  }
}

}  // namespace quib
