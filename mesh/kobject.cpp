/*
 * Handles a mesh's checks, copying, freeing, bounds and transform setters. CopyTo copies base
 * settings, UV channels and geometry according to the effective mask. Geometry is either copied
 * whole or, when the destination has the same faceStamp and sizes, written over in place with its
 * edges and neighbour lists kept. A faceStamp names one face set: it comes from a process-wide
 * counter, and freeTopology and MarkGeometryChanged reset it to 0.
 */
#include "mesh/kobject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

#include "engine/log.h"

namespace quib {

namespace {

bool finite(const Vec4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}  // namespace

KObject::~KObject() { ReleaseResources(); }

bool KObject::CheckConsistencyQuick() {
  // Needs more than two vertices, at least one face and at least one instance. A mesh whose
  // instances were cleared fails here.
  if (vertices.size() > 2 && !faces.empty() && !instances.empty()) return true;
  log("ERROR: KObject::CheckConsistencyQuick() failed.");
  return false;
}

bool KObject::CheckConsistency() {
  if (!CheckConsistencyQuick()) return false;
  // Normals are made current before they are tested for non-finite values.
  EnsureNormals();
  for (Vertex& v : vertices) {
    v.mark = 0;
    if (!finite(v.position) || !finite(v.normal)) {
      log("ERROR: KObject::CheckConsistency() failed: Vertex contains infinites or NANs.");
      return false;
    }
  }
  const int32_t count = VertexCount();
  // Any out-of-range corner index fails the check, and each referenced vertex gets mark 1.
  for (const Face& f : faces) {
    for (int32_t index : f.v) {
      if (index < 0 || index >= count) {
        log("ERROR: KObject::CheckConsistency() failed: Vertex fucked up");
        return false;
      }
      vertices[index].mark = 1;
    }
  }
  // Unreferenced vertices are only logged; the check still returns true.
  for (const Vertex& v : vertices) {
    if (v.mark == 0) {
      log("ERROR: KObject::CheckConsistency() failed: Unreferenced verticies");
      break;
    }
  }
  return true;
}

// The offset is added to every corner index, so faces placed after N existing vertices use N.
// Neighbour and edge fields are not taken from the source, and cornerCount is forced to 3.
Face KObject::copyFace(const Face& source, int32_t offset) {
  Face f;
  f.cornerCount = 3;
  for (int k = 0; k < 3; ++k) {
    f.v[k] = source.v[k] + offset;
    f.cornerNormal[k] = source.cornerNormal[k];
    f.cornerBinormal[k] = source.cornerBinormal[k];
    f.cornerTangent[k] = source.cornerTangent[k];
  }
  f.normal = source.normal;
  f.faceBinormal = source.faceBinormal;
  f.faceTangent = source.faceTangent;
  f.smoothGroups = source.smoothGroups;
  f.faceTag = source.faceTag;
  return f;
}

void KObject::CopyTo(KBaseObject* destination, uint32_t mask) {
  KObject* d = asMesh(destination);
  if (!d || !CheckConsistencyQuick()) return;
  uint32_t effective = 0;
  if (!beginCopy(d, mask, effective)) return;
  copyBasePart(*d, effective);
  if (effective & CopyBase) copyBaseSettings(*d);
  if (effective & CopyUV) copyUVChannels(*d);
  if (effective & CopyGeometry) {
    // The stamp is given on first copy so that copyGeometry can pass it on and later copies can
    // take the in-place path.
    if (faceStamp == 0) faceStamp = nextFaceStamp();
    // Without the base settings the destination's smoothing angle stands, so
    // its edges and flags still hold when the faces are the same ones.
    if ((effective & CopyBase) || !copyOverSameFaces(*d)) copyGeometry(*d);
  }
}

uint64_t KObject::nextFaceStamp() {
  // Atomic, so stamps stay distinct across threads. The first is 1, leaving 0 for "no stamp".
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// The geometry copy over a destination that holds the same faces (its
// stamp is this mesh's): the same values as copyGeometry, with the
// destination's edges and lists kept. Due normals stay due, so only the
// positions move; other ones are copied with the face records.
bool KObject::copyOverSameFaces(KObject& d) const {
  if (d.faceStamp != faceStamp || d.vertices.size() != vertices.size() ||
      d.faces.size() != faces.size()) {
    // false sends CopyTo to the full copyGeometry.
    return false;
  }
  d.bounds = bounds;
  const Vertex* from = vertices.data();
  Vertex* to = d.vertices.data();
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& s = from[i];
    Vertex& t = to[i];
    const Vec4 position = s.position, normal = s.normal;  // one pass, not one per field
    t.position = position;
    t.normal = normal;
    // Marks are cleared, as in the full copy.
    t.mark = 0;
  }
  // Normals that follow from the positions are left due rather than copied
  // into the wide face records.
  d.normalsDue = normalsDue || normalsDerived;
  d.normalsDerived = false;
  d.normalsAngle = normalsAngle;
  // Face records are copied only when the normals are not left due. The destination's neighbour
  // and edge indices are saved and restored around the assignment because its topology is kept.
  if (!d.normalsDue) {
    for (size_t i = 0; i < faces.size(); ++i) {
      Face& b = d.faces[i];
      int32_t neighbour[3], edge[3];
      std::copy(std::begin(b.neighbour), std::end(b.neighbour), neighbour);
      std::copy(std::begin(b.edge), std::end(b.edge), edge);
      b = faces[i];
      b.cornerCount = 3;
      std::copy(neighbour, neighbour + 3, b.neighbour);
      std::copy(edge, edge + 3, b.edge);
    }
  }
  // These caches depend on the positions, so they are rebuilt.
  d.reducerDirty = d.tangentsDirty = d.shadowDirty = d.listDirty = true;
  return true;
}

void KObject::copyBaseSettings(KObject& d) const {
  d.smoothingAngle = smoothingAngle;
  d.receiveShadow = receiveShadow;
  d.castShadow = castShadow;
  d.polygonOffsetFactor = polygonOffsetFactor;
  d.polygonOffsetUnits = polygonOffsetUnits;
  d.flipped = flipped;
  d.occlusionQuery = occlusionQuery;
  d.screenAlign = screenAlign;
  d.useDisplayList = useDisplayList;
  d.depthSort = depthSort;
  d.shadowDirty = shadowDirty;
  d.tangentsDirty = tangentsDirty;
  d.reducerDirty = reducerDirty;
  d.topologyDirty = topologyDirty;
  // An empty source keeps the destination's instances.
  if (!instances.empty()) d.instances = instances;
}

void KObject::copyUVChannels(KObject& d) const {
  for (int c = 0; c < kUVChannelCount; ++c) {
    // Each channel is copied deeply, and a null source channel clears the destination's.
    d.uvChannels[c] = uvChannels[c] ? std::make_unique<UVChannel>(*uvChannels[c]) : nullptr;
  }
  d.listDirty = true;
}

void KObject::copyGeometry(KObject& d) const {
  d.bounds = bounds;
  // Only position and normal are carried over; other vertex fields start fresh.
  std::vector<Vertex> copied(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    copied[i].position = vertices[i].position;
    copied[i].normal = vertices[i].normal;
  }
  d.vertices = std::move(copied);
  std::vector<Face> copiedFaces;
  copiedFaces.reserve(faces.size());
  for (const Face& f : faces) copiedFaces.push_back(copyFace(f, 0));
  d.faces = std::move(copiedFaces);
  // Both calls reset faceStamp to 0, so the stamp has to be set after them.
  d.freeTopology();
  d.MarkGeometryChanged();
  d.faceStamp = faceStamp;
  d.normalsDue = normalsDue;
  d.normalsDerived = normalsDerived;
  d.normalsAngle = normalsAngle;
}

void KObject::freeTopology() {
  edges = {};
  vertexEdgePool = {};
  vertexFacePool = {};
  topologyDirty = true;
  faceStamp = 0;
  // Normals computed from the freed topology no longer count as derived.
  normalsDerived = false;
}

void KObject::MarkGeometryChanged() {
  topologyDirty = true;
  faceStamp = 0;
  normalsDerived = false;
  reducerDirty = true;
  tangentsDirty = true;
  shadowDirty = true;
  listDirty = true;
}

void KObject::FreeGeometry() {
  normalsDue = false;
  vertices = {};
  faces = {};
  freeTopology();
  displayList.release();
  listDirty = true;
}

void KObject::ReleaseResources() {
  KBaseObject::ReleaseResources();
  normalsDue = false;
  // Unlike FreeGeometry, this also releases the base object's resources, the sort orders and the
  // UV channels.
  vertices = {};
  faces = {};
  freeTopology();
  faceOrder = {};
  instanceOrder = {};
  tangentsDirty = true;
  shadowDirty = true;
  reducerDirty = true;
  for (auto& channel : uvChannels) channel.reset();
  displayList.release();
  listDirty = true;
}

void KObject::UpdateBounds() {
  ObjectBounds b = bounds;  // a local box stays in registers while the loop runs
  b.emptyLocal();
  for (const Vertex& v : vertices) b.growLocal(v.position);
  b.finishLocal();
  bounds = b;
  // Refreshes the world bounds from the new local box, using instance 0 when there are several
  // instances.
  UpdateWorldBounds(0);
}

void KObject::UpdateWorldBounds(int32_t instance) {
  // An instance matrix is used only with more than one instance and an index in range; otherwise
  // worldBoundsFromLocal gets null.
  const bool instanced = instances.size() > 1 && instance >= 0 && instance < InstanceCount();
  worldBoundsFromLocal(instanced ? &instances[instance].matrix : nullptr);
}

void KObject::SetMatrixData(const void* twelveFloats, const ObjectTransform* previous) {
  KBaseObject::SetMatrixData(twelveFloats, previous);
  // Each transform setter calls InvalidateShadow after the base setter.
  InvalidateShadow();
}

void KObject::SetMatrix(const Mat34& m, const ObjectTransform* previous) {
  KBaseObject::SetMatrix(m, previous);
  InvalidateShadow();
}

void KObject::SetTransform(const Vec4& position, const Vec4& rotationDeg, const Vec4& scale,
                           const Vec4& pivot, const ObjectTransform* previous) {
  KBaseObject::SetTransform(position, rotationDeg, scale, pivot, previous);
  InvalidateShadow();
}

}  // namespace quib
