// Face, vertex and corner normals, and the tangent frame.
#include <cmath>

#include "mesh/kobject.h"

namespace quib {

namespace {

// The angle between two face normals whose lengths are already known: the
// same value angleBetween gives, without measuring each normal again.
float angleOf(const Vec4& a, float lengthA, const Vec4& b, float lengthB) {
  float l = lengthA * lengthB;
  if (l == 0.0f) return 0.0f;
  float c = dot(a, b) / l;
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  return std::acos(c);
}

Vec4 dividedBy(const Vec4& v, int count) {
  const float c = static_cast<float>(count);
  return {v.x / c, v.y / c, v.z / c, v.w};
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
  shadowDirty = listDirty = tangentsDirty = reducerDirty = 1;
  SmoothCornerNormals();
}

void KObject::SmoothCornerNormals() {
  BuildTopology();
  if (topologyDirty) return;
  std::vector<float> lengths(faces.size());
  for (size_t i = 0; i < faces.size(); ++i) lengths[i] = length(faces[i].normal);
  for (int32_t fi = 0; fi < FaceCount(); ++fi) {
    Face& f = faces[fi];
    for (int k = 0; k < 3; ++k) {
      const Vertex& v = vertices[f.v[k]];
      Vec4 sum = f.normal;
      int count = 1;
      for (int32_t i = 0; i < v.faceCount; ++i) {
        const int32_t gi = vertexFacePool[v.faces + i];
        if (gi == fi) continue;
        const Face& g = faces[gi];
        if (angleOf(f.normal, lengths[fi], g.normal, lengths[gi]) <= smoothingAngle) {
          sum = sum + g.normal;
          count += 1;
        }
      }
      f.cornerNormal[k] = dividedBy(sum, count);  // not renormalised
    }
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
  std::vector<float> lengths(faces.size());
  for (size_t i = 0; i < faces.size(); ++i) lengths[i] = length(faces[i].normal);
  for (int32_t fi = 0; fi < FaceCount(); ++fi) {
    Face& f = faces[fi];
    for (int k = 0; k < 3; ++k) {
      const Vertex& v = vertices[f.v[k]];
      Vec4 binormal = f.faceBinormal, tangent = f.faceTangent;
      int count = 1;
      for (int32_t i = 0; i < v.faceCount; ++i) {
        const int32_t gi = vertexFacePool[v.faces + i];
        if (gi == fi) continue;
        const Face& g = faces[gi];
        if (angleOf(f.normal, lengths[fi], g.normal, lengths[gi]) <= smoothingAngle) {
          binormal = binormal + g.faceBinormal;
          tangent = tangent + g.faceTangent;
          count += 1;
        }
      }
      f.cornerBinormal[k] = dividedBy(binormal, count);
      f.cornerTangent[k] = dividedBy(tangent, count);
    }
  }
}

}  // namespace quib
