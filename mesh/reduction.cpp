#include "mesh/reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "mesh/kobject.h"

namespace quib {

namespace {

void eraseFirst(std::vector<int32_t>& list, int32_t value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

void addUnique(std::vector<int32_t>& list, int32_t value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// A binary min-heap of vertex ids by (cost, id) that finds any id's place,
// so a changed cost moves its vertex in O(log n).
class CostHeap {
 public:
  explicit CostHeap(const ProgressiveMesh& pm) : pm_(pm), place_(pm.vertexCount()) {
    heap_.resize(place_.size());
    keys_.resize(place_.size());
    for (int32_t i = 0; i < pm.vertexCount(); ++i) {
      heap_[i] = place_[i] = i;
      keys_[i] = key(i);
    }
    for (int32_t i = static_cast<int32_t>(heap_.size()) / 2 - 1; i >= 0; --i) down(i);
  }
  bool empty() const { return heap_.empty(); }
  int32_t pop() {
    const int32_t top = heap_[0];
    move(static_cast<int32_t>(heap_.size()) - 1, 0);
    heap_.pop_back();
    place_[top] = -1;
    if (!heap_.empty()) down(0);
    return top;
  }
  void update(int32_t id) {
    const int32_t at = place_[id];
    if (at < 0) return;
    keys_[id] = key(id);
    up(at);
    down(place_[id]);
  }

 private:
  // NaN costs sort last rather than breaking the order.
  float key(int32_t id) const {
    const float c = pm_.vertex(id).cost;
    return std::isnan(c) ? std::numeric_limits<float>::infinity() : c;
  }
  bool before(int32_t a, int32_t b) const {
    const float ka = keys_[a], kb = keys_[b];
    return ka < kb || (ka == kb && a < b);
  }
  void move(int32_t from, int32_t to) {
    heap_[to] = heap_[from];
    place_[heap_[to]] = to;
  }
  void swap(int32_t i, int32_t j) {
    std::swap(heap_[i], heap_[j]);
    place_[heap_[i]] = i;
    place_[heap_[j]] = j;
  }
  void up(int32_t i) {
    while (i > 0) {
      const int32_t parent = (i - 1) / 2;
      if (!before(heap_[i], heap_[parent])) break;
      swap(i, parent);
      i = parent;
    }
  }
  void down(int32_t i) {
    const auto n = static_cast<int32_t>(heap_.size());
    for (;;) {
      const int32_t l = 2 * i + 1, r = l + 1;
      int32_t best = i;
      if (l < n && before(heap_[l], heap_[best])) best = l;
      if (r < n && before(heap_[r], heap_[best])) best = r;
      if (best == i) return;
      swap(i, best);
      i = best;
    }
  }

  const ProgressiveMesh& pm_;
  std::vector<int32_t> heap_;
  std::vector<int32_t> place_;  // index in heap_, −1 once popped
  std::vector<float> keys_;     // the costs as last read, side by side
};

}  // namespace

ProgressiveMesh::ProgressiveMesh(const KObject& mesh) {
  vertices_.resize(mesh.vertices.size());
  positions_.resize(mesh.vertices.size());
  for (size_t i = 0; i < vertices_.size(); ++i) {
    positions_[i] = vertices_[i].position = mesh.vertices[i].position;
  }
  triangles_.resize(mesh.faces.size());
  for (size_t t = 0; t < triangles_.size(); ++t) {
    PMTriangle& tri = triangles_[t];
    for (int k = 0; k < 3; ++k) tri.v[k] = mesh.faces[t].v[k];
    computeNormal(static_cast<int32_t>(t));
    for (int k = 0; k < 3; ++k) vertices_[tri.v[k]].faces.push_back(static_cast<int32_t>(t));
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) {
        // A degenerate triangle never makes a vertex its own neighbour.
        if (tri.v[k] != tri.v[j]) addUnique(vertices_[tri.v[k]].neighbours, tri.v[j]);
      }
    }
  }
  for (int32_t v = 0; v < vertexCount(); ++v) updateCost(v);
}

void ProgressiveMesh::computeNormal(int32_t t) {
  PMTriangle& tri = triangles_[t];
  const Vec4& p0 = positions_[tri.v[0]];
  const Vec4& p1 = positions_[tri.v[1]];
  const Vec4& p2 = positions_[tri.v[2]];
  const Vec4 n = cross(p1 - p0, p2 - p1);
  const float l = length(n);
  tri.normal = l != 0 ? Vec4{n.x / l, n.y / l, n.z / l, 0} : n;
}

bool ProgressiveMesh::hasVertex(int32_t t, int32_t v) const {
  const PMTriangle& tri = triangles_[t];
  return tri.v[0] == v || tri.v[1] == v || tri.v[2] == v;
}

// The bend (1 − cos) / 2 between every two faces around u, in the order of
// u's face list; dot is symmetric, so each pair is measured once.
void ProgressiveMesh::measureBends(int32_t u) const {
  const std::vector<int32_t>& around = vertices_[u].faces;
  const size_t k = around.size();
  normals_.resize(k);
  corners_.resize(k);
  for (size_t i = 0; i < k; ++i) {
    const PMTriangle& tri = triangles_[around[i]];
    normals_[i] = tri.normal;
    corners_[i] = {tri.v[0], tri.v[1], tri.v[2]};
  }
  bends_.resize(k * k);
  for (size_t i = 0; i < k; ++i) {
    for (size_t j = i; j < k; ++j) {
      bends_[i * k + j] = bends_[j * k + i] = (1 - dot(normals_[i], normals_[j])) * 0.5f;
    }
  }
}

// Reads the faces and bends measureBends left for u.
float ProgressiveMesh::collapseCost(int32_t u, int32_t v) const {
  const size_t k = corners_.size();
  sides_.clear();
  for (size_t i = 0; i < k; ++i) {
    const std::array<int32_t, 3>& c = corners_[i];
    if (c[0] == v || c[1] == v || c[2] == v) sides_.push_back(static_cast<int32_t>(i));
  }
  if (sides_.size() < 2) return -1;  // an open edge
  const float edgeLength = length(positions_[v] - positions_[u]);
  float curvature = 0;
  for (size_t f = 0; f < k; ++f) {
    const float* row = &bends_[f * k];
    float least = 1;
    for (int32_t s : sides_) least = std::min(least, row[s]);
    curvature = std::max(curvature, least);
  }
  return edgeLength * curvature;
}

void ProgressiveMesh::updateCost(int32_t v) {
  PMVertex& pv = vertices_[v];
  pv.target = -1;
  if (pv.neighbours.empty()) {
    pv.cost = -0.01f;
    return;
  }
  pv.cost = 1e8f;
  measureBends(v);
  for (int32_t n : pv.neighbours) {
    const float c = collapseCost(v, n);
    if (c < 0) {  // the first open edge decides; the cost stays as it is
      pv.target = n;
      return;
    }
    if (c < pv.cost) {
      pv.target = n;
      pv.cost = c;
    }
  }
}

void ProgressiveMesh::removeIfNonNeighbour(int32_t a, int32_t n) {
  PMVertex& pa = vertices_[a];
  if (std::find(pa.neighbours.begin(), pa.neighbours.end(), n) == pa.neighbours.end()) return;
  for (int32_t t : pa.faces) {
    if (hasVertex(t, n)) return;
  }
  eraseFirst(pa.neighbours, n);
}

void ProgressiveMesh::deleteTriangle(int32_t t) {
  const PMTriangle tri = triangles_[t];
  for (int32_t v : tri.v) eraseFirst(vertices_[v].faces, t);
  for (int k = 0; k < 3; ++k) {
    const int32_t a = tri.v[k], b = tri.v[(k + 1) % 3];
    removeIfNonNeighbour(a, b);
    removeIfNonNeighbour(b, a);
  }
}

void ProgressiveMesh::replaceVertex(int32_t t, int32_t from, int32_t to) {
  PMTriangle& tri = triangles_[t];
  for (int32_t& v : tri.v) {
    if (v == from) v = to;
  }
  eraseFirst(vertices_[from].faces, t);
  vertices_[to].faces.push_back(t);
  for (int32_t v : tri.v) {
    removeIfNonNeighbour(from, v);
    removeIfNonNeighbour(v, from);
  }
  for (int32_t a : tri.v) {
    for (int32_t b : tri.v) {
      if (a != b) addUnique(vertices_[a].neighbours, b);
    }
  }
  computeNormal(t);
}

void ProgressiveMesh::deleteVertex(int32_t u) {
  PMVertex& pu = vertices_[u];
  while (!pu.neighbours.empty()) {
    const int32_t n = pu.neighbours.front();
    eraseFirst(vertices_[n].neighbours, u);
    eraseFirst(pu.neighbours, n);
  }
  pu.alive = false;
}

void ProgressiveMesh::collapse(int32_t u) {
  for (int32_t n : collapseInto(u)) updateCost(n);
}

const std::vector<int32_t>& ProgressiveMesh::collapseInto(int32_t u) {
  const int32_t v = vertices_[u].target;
  remembered_.clear();
  if (v < 0) {
    deleteVertex(u);
    return remembered_;
  }
  remembered_ = vertices_[u].neighbours;
  std::vector<int32_t>& faces = vertices_[u].faces;
  for (auto i = static_cast<int32_t>(faces.size()) - 1; i >= 0; --i) {
    if (i < static_cast<int32_t>(faces.size()) && hasVertex(faces[i], v)) deleteTriangle(faces[i]);
  }
  for (auto i = static_cast<int32_t>(faces.size()) - 1; i >= 0; --i) {
    if (i < static_cast<int32_t>(faces.size())) replaceVertex(faces[i], u, v);
  }
  deleteVertex(u);
  return remembered_;
}

std::vector<int32_t> ProgressiveMesh::collapseSequence() {
  std::vector<int32_t> sequence;
  sequence.reserve(vertices_.size());
  CostHeap heap(*this);
  while (!heap.empty()) {
    const int32_t u = heap.pop();
    sequence.push_back(u);
    // One cost at a time, so the heap is whole around each one it moves.
    for (int32_t n : collapseInto(u)) {
      updateCost(n);
      heap.update(n);
    }
  }
  return sequence;
}

CollapseOrder collapseOrder(const ProgressiveMesh& pm, const std::vector<int32_t>& sequence) {
  // A collapsed vertex keeps the target it had when it went.
  CollapseOrder order;
  const auto n = static_cast<int32_t>(sequence.size());
  order.permutation.assign(pm.vertexCount(), 0);
  order.collapseMap.assign(n, -1);
  int32_t remaining = n;
  for (int32_t u : sequence) {
    order.permutation[u] = remaining - 1;
    order.collapseMap[remaining - 1] = pm.vertex(u).target;
    --remaining;
  }
  for (int32_t& m : order.collapseMap) m = m < 0 ? 0 : order.permutation[m];
  return order;
}

}  // namespace quib

namespace quib {

namespace {

// The vertex that stands in for new index a when keep vertices remain.
int32_t mapIndex(const std::vector<int32_t>& collapseMap, int32_t a, int32_t keep) {
  if (keep <= 0) return 0;
  while (a >= keep) a = collapseMap[a];
  return a;
}

bool sharpCorners(const Vec4& p0, const Vec4& p1, const Vec4& p2) {
  const Vec4 a = p0 - p1, b = p0 - p2, c = p1 - p2;
  constexpr float kLeast = 0.001f;
  return angleBetween(a, b) > kLeast && angleBetween(b, c) > kLeast && angleBetween(a, c) > kLeast;
}

}  // namespace

void KObject::Reduce(float amount) {
  if (!CheckConsistencyQuick()) return;
  EnsureNormals();
  ProgressiveMesh pm(*this);
  const CollapseOrder order = collapseOrder(pm, pm.collapseSequence());
  // Every vertex record moves to its new index; faces follow.
  std::vector<Vertex> moved(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) moved[order.permutation[i]] = vertices[i];
  vertices = std::move(moved);
  for (Face& f : faces) {
    for (int32_t& index : f.v) index = order.permutation[index];
  }
  const auto n = static_cast<float>(VertexCount());
  const auto keep = static_cast<int32_t>(std::min(n, n * (1 - amount) + 1));
  int32_t kept = 0;
  for (int32_t j = 0; j < FaceCount(); ++j) {
    int32_t p[3];
    for (int k = 0; k < 3; ++k) p[k] = mapIndex(order.collapseMap, faces[j].v[k], keep);
    if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2]) continue;
    if (!sharpCorners(vertices[p[0]].position, vertices[p[1]].position, vertices[p[2]].position)) {
      continue;
    }
    // A surviving face keeps its own groups, tag and data coordinates.
    if (kept != j) {
      faces[kept] = copyFace(faces[j], 0);
      for (auto& channel : uvChannels) {
        if (!channel || channel->mapped || channel->uvFaceCount() <= j) continue;
        std::copy_n(&channel->uv[static_cast<size_t>(j) * 3], 3,
                    &channel->uv[static_cast<size_t>(kept) * 3]);
      }
    }
    for (int k = 0; k < 3; ++k) faces[kept].v[k] = p[k];
    ++kept;
  }
  faces.resize(kept);
  freeTopology();
  for (int32_t c = 0; c < kUVChannelCount; ++c) RegenerateUV(c);
  ComputeNormals();
  reducerDirty = 0;
  topologyDirty = 1;
}

}  // namespace quib
