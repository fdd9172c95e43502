// Generated texture coordinates: a placement matrix projects the corner
// positions (planar, spherical, cylindrical or box), then flips, tiling and
// atlas paging finish them. A generated channel keeps its parameters, so
// operators that change the faces map it again.
#include <algorithm>
#include <cmath>

#include "material/kshader.h"
#include "mesh/byte_reader.h"
#include "mesh/kobject.h"
#include "mesh/vec_axis.h"

namespace quib {

namespace {

// Deeper pages than this would be below a texel of any texture.
constexpr int32_t kMaxDepth = 15;

struct MappedCorner {
  Vec4 uvw;
  bool flagged = false;  // a pole, a cap or a box corner
};

UVChannel channelFromMapping(int32_t type, int32_t flipU, int32_t flipV, int32_t cap, int32_t depth,
                        int32_t page, const Vec4& position, const Vec4& rotation,
                        const Vec4& inverseScale, const Vec4& tile) {
  UVChannel c;
  c.mapped = true;
  c.type = type;
  c.position = position;
  c.rotation = rotation;
  c.inverseScale = inverseScale;
  c.tile = tile;
  // Depth stays within 0 … 15, so a page is never empty or wider than the
  // texture and the row count never divides by zero.
  c.pageSize = std::pow(0.5f, static_cast<float>(std::clamp(depth, 0, kMaxDepth)));
  c.pagesPerRow = static_cast<int32_t>(1 / c.pageSize);
  c.page = page;
  c.flipU = flipU > 0;
  c.keepV = flipV < 1;
  c.cap = cap > 0;
  c.matrix = Then(Then(eulerRotation({rotation.x, rotation.y, rotation.z}),
                       translationMatrix({position.x, position.y, position.z})),
                  scaleMatrix({inverseScale.x, inverseScale.y, inverseScale.z}));
  return c;
}

// 0 … 5: +x, +y, +z, −x, −y, −z of the direction through the placement.
int dominantAxis(const UVChannel& c, const Vec4& n) {
  const Vec4 m = c.matrix.applyPoint(n);
  int k = std::fabs(m.x) < std::fabs(m.y) ? 1 : 0;
  if (std::fabs(axisValue(m, k)) < std::fabs(m.z)) k = 2;
  if (axisValue(m, k) < 0) k += 3;
  return k;
}

constexpr float kPi = 3.1415927f, kTwoPi = 6.2831855f;

MappedCorner mapPoint(const UVChannel& c, const Vec4& p, const Vec4& faceNormal) {
  Vec4 q = c.matrix.applyPoint(p);
  MappedCorner out;
  switch (c.type) {
    case 1:
      out.uvw = {(q.x + 1) / 2, (q.y + 1) / 2, q.z + 0.5f, 0};
      break;
    case 2: {
      const float r = length(q);
      if (r != 0) q = {q.x / r, q.y / r, q.z / r, q.w};
      float phi = 0;
      if (std::fabs(q.x) < 0.0001f && std::fabs(q.y) < 0.0001f) {
        out.flagged = true;
      } else {
        phi = std::atan2(q.y, q.x);
      }
      // A rounded unit vector may stray past ±1: acos would give NaN.
      const float z = std::clamp(q.z, -1.0f, 1.0f);
      out.uvw = {(phi + kPi) / kTwoPi, (std::acos(z) + 1.5707964f) / kPi - 0.5f, r, 0};
      break;
    }
    case 3: {
      if (c.cap && dominantAxis(c, faceNormal) % 3 == 2) {
        out.uvw = {(q.x + 1) / 2, (q.y + 1) / 2, q.z / 2, 0};
        out.flagged = true;
        break;
      }
      const float d = length(Vec4{q.x, q.y, 0, 0});
      const float u = std::fabs(d) < 0.0001f ? 0.5f : (std::atan2(q.y / d, q.x / d) + kPi) / kTwoPi;
      out.uvw = {u, q.z + 0.5f, d, 0};
      break;
    }
    default: {
      out.flagged = true;
      const Vec4 a{(q.x + 1) / 2, (q.y + 1) / 2, (q.z + 1) / 2, 0};
      switch (dominantAxis(c, faceNormal)) {
        case 0: out.uvw = {a.y, a.z, a.x, 0}; break;
        case 1: out.uvw = {1 - a.x, a.z, a.y, 0}; break;
        case 2: out.uvw = {a.x, a.y, a.z, 0}; break;
        case 3: out.uvw = {1 - a.y, a.z, a.x, 0}; break;
        case 4: out.uvw = {a.x, a.z, a.y, 0}; break;
        default: out.uvw = {1 - a.x, a.y, a.z, 0}; break;
      }
    }
  }
  return out;
}

Vec4 finish(const UVChannel& c, Vec4 t) {
  if (c.flipU) t.x = 1 - t.x;
  if (!c.keepV) t.y = 1 - t.y;
  t = {t.x * c.tile.x, t.y * c.tile.y, t.z * c.tile.z, 0};
  if (c.pageSize < 1) {
    t = t * c.pageSize;
    t.x = std::clamp(t.x, 0.0f, c.pageSize);
    t.y = std::clamp(t.y, 0.0f, c.pageSize);
    t.x += static_cast<float>(c.page % c.pagesPerRow) * c.pageSize;
    t.y += static_cast<float>(c.page / c.pagesPerRow) * c.pageSize;
  }
  return t;
}

// No triangle spans more than half the texture: across the atan2 seam the
// corners with the larger u come round; a pole takes the mean of the others.
void fixSeam(MappedCorner (&corner)[3]) {
  bool marked[3] = {};
  for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
    if (std::fabs(corner[i].uvw.x - corner[j].uvw.x) > 0.5f) {
      marked[corner[i].uvw.x > corner[j].uvw.x ? i : j] = true;
    }
  }
  for (int k = 0; k < 3; ++k) {
    if (marked[k]) corner[k].uvw.x -= 1;
  }
  for (int k = 0; k < 3; ++k) {
    if (corner[k].flagged) {
      corner[k].uvw.x = (corner[(k + 1) % 3].uvw.x + corner[(k + 2) % 3].uvw.x) / 2;
    }
  }
}

void fitToFaces(UVChannel& channel, int32_t faceCount) {
  const int32_t have = channel.uvFaceCount();
  if (have < faceCount) AppendEmptyUVFaces(channel, faceCount - have);
  if (have > faceCount) channel.uv.resize(static_cast<size_t>(faceCount) * 3);
}

}  // namespace

void KObject::MapUV(int32_t type, int32_t channel, int32_t flipU, int32_t flipV, int32_t cap,
                    int32_t depth, int32_t page, const Vec4& position, const Vec4& rotation,
                    const Vec4& inverseScale, const Vec4& tile) {
  if (!CheckConsistencyQuick()) return;
  const auto index = static_cast<int32_t>(std::clamp<int64_t>(int64_t{channel} - 1, 0, 7));
  mappedChannel = index;
  uvChannels[index] = std::make_unique<UVChannel>(channelFromMapping(
      type, flipU, flipV, cap, depth, page, position, rotation, inverseScale, tile));
  RegenerateUV(index);
  if (shader && shader->tangentChannel == index) tangentsDirty = 1;
  listDirty = 1;
}

void KObject::RegenerateUV(int32_t channel) {
  if (channel < 0 || channel >= kUVChannelCount || !uvChannels[channel]) return;
  UVChannel& c = *uvChannels[channel];
  if (!c.mapped) {
    fitToFaces(c, FaceCount());  // data follows the faces; new entries start at zero
    return;
  }
  if (faces.empty()) {
    c.uv.clear();  // no faces, no coordinates: the channel keeps matching the faces
    return;
  }
  EnsureNormals();  // the face normals choose the box sides
  c.uv.assign(faces.size() * 3, Vec4{});
  const bool seamFixed = c.type != 0 && c.type != 1;
  for (size_t fi = 0; fi < faces.size(); ++fi) {
    const Face& f = faces[fi];
    MappedCorner corner[3];
    for (int k = 0; k < 3; ++k) corner[k] = mapPoint(c, vertices[f.v[k]].position, f.normal);
    if (seamFixed && !(c.type == 3 && corner[0].flagged)) fixSeam(corner);
    for (int k = 0; k < 3; ++k) c.uv[fi * 3 + k] = finish(c, corner[k].uvw);
  }
}

void KObject::LoadDataChannel(int32_t channel, std::string_view blob) {
  if (channel < 0 || channel >= kUVChannelCount) return;
  ByteReader in(blob);
  int32_t byteCount = 0;
  if (!in.i32(byteCount) || byteCount <= 0) return;  // no data: the channels stay
  // Only the bytes both the count and the block hold are read.
  ByteReader data(blob.substr(4, std::min<uint64_t>(static_cast<uint64_t>(byteCount),
                                                     in.remaining())));
  auto next = std::make_unique<UVChannel>();
  next->uv.assign(faces.size() * 3, Vec4{});
  for (Vec4& corner : next->uv) {
    float u = 0, v = 0;
    if (!data.f32(u) || !data.f32(v)) break;
    corner = {u, v, 0, 0};
  }
  uvChannels[channel] = std::move(next);
  listDirty = 1;
}

}  // namespace quib
