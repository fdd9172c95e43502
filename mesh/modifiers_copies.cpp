// Modifiers that rebuild the arrays: Mirror (the mesh and its reflection),
// Transform (copies baked into the geometry) and Collapse (meshes merged).
#include <cstdint>
#include <utility>

#include "engine/log.h"
#include "mesh/copy_placement.h"
#include "mesh/kobject.h"
#include "mesh/vec_axis.h"

namespace quib {

namespace {

// Baked geometry beyond this many vertices is refused before allocating.
constexpr int64_t kMaxBakedVertices = 50'000'000;
// The face cap allows two faces per vertex of the cap above, giving 100,000,000.
constexpr int64_t kMaxBakedFaces = 2 * kMaxBakedVertices;

// Only the position and normal carry over; every other field keeps the default of a new Vertex.
Vertex vertexCopy(const Vertex& v) {
  Vertex copy;
  copy.position = v.position;
  copy.normal = v.normal;
  return copy;
}

// A channel holds one entry per face; data that fell short is padded.
void fitChannel(UVChannel& channel, int32_t faceCount) {
  // For example, a channel with 4 face entries fitted to 6 faces gets 2 empty ones, and fitted to
  // 3 faces it is cut to 9 corners.
  const int32_t have = channel.uvFaceCount();
  if (have < faceCount) AppendEmptyUVFaces(channel, faceCount - have);
  if (have > faceCount) channel.uv.resize(static_cast<size_t>(faceCount) * 3);
}

// The corner of a mirrored face that holds corner c of the original.
int mirroredCorner(int c) { return c == 0 ? 0 : 3 - c; }

void rotateFrames(Face& f, const Mat34& r) {
  for (int k = 0; k < 3; ++k) {
    f.cornerNormal[k] = r.applyVector(f.cornerNormal[k]);
    f.cornerBinormal[k] = r.applyVector(f.cornerBinormal[k]);
    f.cornerTangent[k] = r.applyVector(f.cornerTangent[k]);
  }
  f.normal = r.applyVector(f.normal);
  f.faceBinormal = r.applyVector(f.faceBinormal);
  f.faceTangent = r.applyVector(f.faceTangent);
}

}  // namespace

void KObject::Mirror(int32_t plane, uint8_t connect, float position) {
  if (!CheckConsistencyQuick()) return;
  EnsureNormals();
  plane = normalisedAxis(plane);
  // v and f are the counts before doubling; the mirrored copy of vertex i is i + v, and that of
  // face j is j + f.
  const int32_t v = VertexCount(), f = FaceCount();
  for (auto& channel : uvChannels) {
    if (!channel) continue;
    fitChannel(*channel, f);
    // After the channel is appended to itself, the loop walks faces f ... 2f-1, the copies. It
    // flips their coordinate on the plane axis as 1 - value and swaps corners 1 and 2 to match the
    // faces.
    AppendUVFaces(*channel, *channel, -1);
    for (int32_t fi = f; fi < 2 * f; ++fi) {
      Vec4* corner = &channel->uv[static_cast<size_t>(fi) * 3];
      for (int k = 0; k < 3; ++k) axisRef(corner[k], plane) = 1 - axisValue(corner[k], plane);
      std::swap(corner[1], corner[2]);
    }
  }
  std::vector<Vertex> nextVertices(static_cast<size_t>(v) * 2);
  for (int32_t i = 0; i < v; ++i) {
    nextVertices[i] = vertexCopy(vertices[i]);
    Vertex& m = nextVertices[i + v] = vertexCopy(vertices[i]);
    // The reflection is x' = position - x, across the plane at position / 2; for example, with
    // position 2, x = 0.5 becomes 1.5.
    axisRef(m.position, plane) = position - axisValue(m.position, plane);
  }
  std::vector<Face> nextFaces(static_cast<size_t>(f) * 2);
  for (int32_t fi = 0; fi < f; ++fi) {
    nextFaces[fi] = copyFace(faces[fi], 0);
    // Offset v makes the copy use the mirrored vertices, and swapping corners 1 and 2 reverses its
    // winding.
    Face& m = nextFaces[fi + f] = copyFace(faces[fi], v);
    std::swap(m.v[1], m.v[2]);
    std::swap(m.cornerNormal[1], m.cornerNormal[2]);
    std::swap(m.cornerBinormal[1], m.cornerBinormal[2]);
    std::swap(m.cornerTangent[1], m.cornerTangent[2]);
  }
  if (connect) {
    // Weld the reflection to the original along every open border.
    topologyDirty = 1;
    // Topology is built on the original faces before they are replaced, so edges and
    // vertexFacePool describe the unmirrored mesh.
    BuildTopology();
    for (const Edge& e : edges) {
      // Only edges without a second face are open borders. For each end vertex, the faces using it
      // have their mirrored corner pointed back at the original vertex, so both halves share it.
      if (e.face1 != kNoIndex) continue;
      for (int32_t end : {e.start, e.end}) {
        const Vertex& at = vertices[end];
        for (int32_t i = 0; i < at.faceCount; ++i) {
          const int32_t g = vertexFacePool[at.faces + i];
          for (int c = 0; c < 3; ++c) {
            if (faces[g].v[c] == end) nextFaces[g + f].v[mirroredCorner(c)] = end;
          }
        }
      }
    }
  }
  vertices = std::move(nextVertices);
  faces = std::move(nextFaces);
  // The topology built above belongs to the old faces, so it is freed, and normals are recomputed
  // for the doubled mesh.
  freeTopology();
  ComputeNormals();
}

void KObject::TransformCopies(const Vec4& position, const Vec4& rotation, const Vec4& scale,
                              int32_t noise, int32_t count, int32_t distribution,
                              float scaleUniformness) {
  if (!CheckConsistencyQuick()) return;
  EnsureNormals();
  const int64_t v = VertexCount(), f = FaceCount();
  // The check runs in 64 bits before allocating; for example, 1,000 copies of 60,000 vertices give
  // 60,000,000 and are refused.
  if (count < 1 || int64_t{count} * v > kMaxBakedVertices || int64_t{count} * f > kMaxBakedFaces) {
    log("Transform: %d copies of %lld vertices is outside 1 ... %lld vertices; the mesh stays "
        "as it is",
        count, static_cast<long long>(v), static_cast<long long>(kMaxBakedVertices));
    return;
  }
  std::vector<CopyPlacement> placements;
  // A single copy without noise uses the parameters directly. Otherwise copyPlacements supplies
  // the placements, which are indexed 0 ... count-1 below.
  if (count == 1 && noise == 0) {
    placements.push_back({position, rotation, scale});
  } else {
    placements = copyPlacements(position, rotation, scale, noise, count, distribution,
                                scaleUniformness);
  }
  for (auto& channel : uvChannels) {
    if (!channel) continue;
    fitChannel(*channel, static_cast<int32_t>(f));
    if (count > 1) AppendUVFaces(*channel, *channel, static_cast<int32_t>((count - 1) * f));
  }
  std::vector<Vertex> nextVertices(static_cast<size_t>(count * v));
  std::vector<Face> nextFaces(static_cast<size_t>(count * f));
  for (int32_t g = 0; g < count; ++g) {
    const CopyPlacement& p = placements[g];
    const Mat34 m = p.matrix();
    // Normals and face frames use only the rotation, so scale and position do not distort them.
    const Mat34 r = eulerRotation({p.rotation.x, p.rotation.y, p.rotation.z});
    for (int64_t i = 0; i < v; ++i) {
      Vertex& out = nextVertices[g * v + i];
      out.position = m.applyPoint(vertices[i].position);
      out.normal = r.applyVector(vertices[i].normal);
    }
    for (int64_t j = 0; j < f; ++j) {
      // The faces of copy g are offset by g * v, so they use copy g's vertices.
      Face& out = nextFaces[g * f + j] = copyFace(faces[j], static_cast<int32_t>(g * v));
      rotateFrames(out, r);
    }
  }
  vertices = std::move(nextVertices);
  faces = std::move(nextFaces);
  freeTopology();
  UpdateBounds();
  shadowDirty = tangentsDirty = reducerDirty = listDirty = topologyDirty = 1;
}

void KObject::Collapse(KObject* const* meshes, int32_t count) {
  if (!CheckConsistencyQuick()) return;
  int64_t v = 0, f = 0;
  for (int32_t n = 0; n < count; ++n) {
    meshes[n]->EnsureNormals();
    v += meshes[n]->VertexCount();
    f += meshes[n]->FaceCount();
  }
  if (v > kMaxBakedVertices || f > kMaxBakedFaces) {
    log("Collapse: %lld vertices is more than %lld; the meshes stay apart",
        static_cast<long long>(v), static_cast<long long>(kMaxBakedVertices));
    return;
  }
  for (int c = 0; c < kUVChannelCount; ++c) {
    bool used = false;
    for (int32_t n = 0; n < count; ++n) used |= meshes[n]->uvChannels[c] != nullptr;
    if (used && !uvChannels[c]) uvChannels[c] = std::make_unique<UVChannel>();
    // Channels are first fitted to this mesh's faces, which head the merged list. A channel that
    // other meshes use but this one lacks starts empty and is padded.
    if (uvChannels[c]) fitChannel(*uvChannels[c], FaceCount());
  }
  std::vector<Vertex> nextVertices;
  std::vector<Face> nextFaces;
  nextVertices.reserve(static_cast<size_t>(v));
  nextFaces.reserve(static_cast<size_t>(f));
  for (int32_t n = 0; n < count; ++n) {
    const KObject& mesh = *meshes[n];
    const auto offset = static_cast<int32_t>(nextVertices.size());
    for (const Vertex& vertex : mesh.vertices) nextVertices.push_back(vertexCopy(vertex));
    for (const Face& face : mesh.faces) nextFaces.push_back(copyFace(face, offset));
    // Mesh 0 adds no UV entries, because the channels were fitted to this mesh above. Later meshes
    // append their own entries, or empty ones, so each merged face keeps one entry.
    if (n == 0) continue;
    for (int c = 0; c < kUVChannelCount; ++c) {
      if (!uvChannels[c]) continue;
      const UVChannel* other = mesh.uvChannels[c].get();
      if (other && !other->uv.empty()) {
        AppendUVFaces(*uvChannels[c], *other, mesh.FaceCount());
      } else {
        AppendEmptyUVFaces(*uvChannels[c], mesh.FaceCount());
      }
    }
  }
  // The old geometry is freed only after every mesh has been copied, since this mesh can be one of
  // the meshes.
  FreeGeometry();
  vertices = std::move(nextVertices);
  faces = std::move(nextFaces);
  UpdateBounds();
  shadowDirty = tangentsDirty = reducerDirty = listDirty = topologyDirty = 1;
}

}  // namespace quib
