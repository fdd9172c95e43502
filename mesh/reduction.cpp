#include "mesh/reduction.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "mesh/kobject.h"

namespace quib {

void IdLists::reset(const std::vector<int32_t>& room) {
  heads_.resize(room.size());
  uint32_t start = 0;
  for (size_t i = 0; i < room.size(); ++i) {
    heads_[i] = {start, 0, room[i]};
    start += static_cast<uint32_t>(room[i]);
  }
  pool_.reserve(start + start / 2);  // lists that outgrow their room move without copying all
  pool_.assign(start, 0);
}

void IdLists::grow(Head& h) {
  const auto start = static_cast<uint32_t>(pool_.size());
  h.room = std::max(2 * h.room, 4);
  pool_.resize(pool_.size() + h.room);
  std::copy_n(pool_.begin() + h.start, h.size, pool_.begin() + start);
  h.start = start;
}

namespace {

// Scratch that only grows: n entries to write, old values beyond.
template <class T>
T* atLeast(std::vector<T>& scratch, size_t n) {
  if (scratch.size() < n) scratch.resize(n);
  return scratch.data();
}

// Four floats worked on at once, each exactly as alone; the cost
// measurement keeps its rows in whole groups of four.
using Lanes = float __attribute__((vector_size(16)));
Lanes load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store(float* p, const Lanes& v) { std::memcpy(p, &v, sizeof v); }
using LaneBits = int32_t __attribute__((vector_size(16)));

// Calls work with the stride as a constant for the common sizes, so that
// its loops unroll.
template <class Work>
[[gnu::always_inline]] inline auto withStride(size_t stride, Work work) {
  switch (stride) {
    case 4: return work(4);
    case 8: return work(8);
    case 12: return work(12);
    default: return work(stride);
  }
}

// All ones in the first n lanes of the last group of four before stride,
// zeros in the padding after them.
LaneBits lastGroupMask(size_t n, size_t stride) {
  const LaneBits lane = {0, 1, 2, 3};
  return stride < 4 ? LaneBits{} : lane < static_cast<int32_t>(n + 4 - stride);
}

Lanes masked(const Lanes& v, const LaneBits& mask) {
  LaneBits bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits &= mask;
  Lanes out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

// The bend (1 − cos) / 2 between every two of k normals (x, y, z), in rows
// of stride floats.
[[gnu::always_inline]] inline void bendRows(const float* x, const float* y, const float* z,
                                            size_t k, size_t stride, float* bends) {
  for (size_t i = 0; i < k; ++i) {
    const float xi = x[i], yi = y[i], zi = z[i];
    float* row = bends + i * stride;
    for (size_t l = 0; l < stride; l += 4) {
      const Lanes d = xi * load(x + l) + yi * load(y + l) + zi * load(z + l);
      store(row + l, (1 - d) * 0.5f);
    }
  }
}

// Over the faces, the most any of them bends from the nearer of two sides
// a and b (rows of bends; the last group's padding masked off). Lane by
// lane: least = std::min(std::min(1, a), b), most = std::max(most, least);
// a maximum is the same in any order, and a NaN is passed over in both, so
// the lanes join at the end.
[[gnu::always_inline]] inline float closedCurvature(const float* a, const float* b, size_t stride,
                                                    const LaneBits& lastMask) {
  const Lanes one = {1, 1, 1, 1};
  Lanes most = {0, 0, 0, 0};
  for (size_t l = 0; l < stride; l += 4) {
    const Lanes al = load(a + l), bl = load(b + l);
    const Lanes m = al < one ? al : one;
    Lanes least = bl < m ? bl : m;
    if (l + 4 == stride) least = masked(least, lastMask);
    most = most < least ? least : most;
  }
  return std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
}

// A four-way min-heap of vertex ids by (cost, id) that finds any id's
// place, so a changed cost moves its vertex in O(log n). The keys sit
// beside the ids they order, and a node's children lie side by side.
// (cost, id) orders all vertices, so any heap pops them in the same order.
class CostHeap {
 public:
  explicit CostHeap(const ProgressiveMesh& pm) : place_(pm.vertexCount()) {
    heap_.resize(place_.size());
    for (int32_t i = 0; i < pm.vertexCount(); ++i) {
      heap_[i] = {key(pm.cost(i)), i};
      place_[i] = i;
    }
    const auto n = static_cast<int32_t>(heap_.size());
    for (int32_t i = n > 1 ? (n - 2) / kWays : -1; i >= 0; --i) down(i, heap_[i]);
  }
  bool empty() const { return heap_.empty(); }
  int32_t pop() {
    const int32_t top = heap_[0].id;
    place_[top] = -1;
    const Entry last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) down(0, last);
    return top;
  }
  void update(int32_t id, float cost) {
    const int32_t at = place_[id];
    if (at < 0) return;
    const Entry e{key(cost), id};
    if (e.key == heap_[at].key) return;  // in its place already
    if (at > 0 && before(e, heap_[(at - 1) / kWays])) {
      up(at, e);
    } else {
      down(at, e);
    }
  }

 private:
  static constexpr int32_t kWays = 4;
  struct Entry {
    float key;
    int32_t id;
  };
  // NaN costs sort last rather than breaking the order.
  static float key(float cost) {
    return std::isnan(cost) ? std::numeric_limits<float>::infinity() : cost;
  }
  static bool before(const Entry& a, const Entry& b) {
    return a.key < b.key || (a.key == b.key && a.id < b.id);
  }
  void put(int32_t i, const Entry& e) {
    heap_[i] = e;
    place_[e.id] = i;
  }
  // Moves the hole at i towards the root until e fits in it.
  void up(int32_t i, const Entry e) {
    while (i > 0) {
      const int32_t parent = (i - 1) / kWays;
      if (!before(e, heap_[parent])) break;
      put(i, heap_[parent]);
      i = parent;
    }
    put(i, e);
  }
  // Moves the hole at i towards the leaves until e fits in it.
  void down(int32_t i, const Entry e) {
    const auto n = static_cast<int32_t>(heap_.size());
    for (;;) {
      const int32_t first = kWays * i + 1;
      if (first >= n) break;
      int32_t child = first;
      for (int32_t c = first + 1; c < std::min(first + kWays, n); ++c) {
        if (before(heap_[c], heap_[child])) child = c;
      }
      if (!before(heap_[child], e)) break;
      put(i, heap_[child]);
      i = child;
    }
    put(i, e);
  }

  std::vector<Entry> heap_;
  std::vector<int32_t> place_;  // index in heap_, −1 once popped
};

}  // namespace

ProgressiveMesh::ProgressiveMesh(const KObject& mesh) {
  const size_t n = mesh.vertices.size();
  positions_.resize(n);
  for (size_t i = 0; i < n; ++i) positions_[i] = mesh.vertices[i].position;
  costs_.assign(n, 0);
  targets_.assign(n, -1);
  alive_.assign(n, 1);
  slotOf_.assign(n, -1);
  // Room for the first lists and some growth: every corner brings a face
  // and, on a closed surface, a neighbour. The wide face records are read
  // once.
  triangles_.resize(mesh.faces.size());
  std::vector<int32_t> room(2 * n, 2);
  for (size_t t = 0; t < triangles_.size(); ++t) {
    std::array<int32_t, 3>& c = triangles_[t].v;
    for (int k = 0; k < 3; ++k) {
      c[k] = mesh.faces[t].v[k];
      room[facesOf(c[k])] += 1;
      room[neighboursOf(c[k])] += 1;
    }
  }
  lists_.reset(room);
  for (size_t t = 0; t < triangles_.size(); ++t) {
    const std::array<int32_t, 3>& c = triangles_[t].v;
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) tangled_ = true;
    computeNormal(static_cast<int32_t>(t));
    for (int k = 0; k < 3; ++k) lists_.push(facesOf(c[k]), static_cast<int32_t>(t));
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) {
        // A degenerate triangle never makes a vertex its own neighbour.
        if (c[k] != c[j]) lists_.pushUnique(neighboursOf(c[k]), c[j]);
      }
    }
  }
  for (int32_t v = 0; v < vertexCount(); ++v) updateCost(v);
}

void ProgressiveMesh::computeNormal(int32_t t) {
  Triangle& tri = triangles_[t];
  const Vec4& p0 = positions_[tri.v[0]];
  const Vec4& p1 = positions_[tri.v[1]];
  const Vec4& p2 = positions_[tri.v[2]];
  const Vec4 n = cross(p1 - p0, p2 - p1);
  const float l = length(n);
  if (l != 0) {
    tri.nx = n.x / l, tri.ny = n.y / l, tri.nz = n.z / l;
  } else {
    tri.nx = n.x, tri.ny = n.y, tri.nz = n.z;
  }
}

// In one pass over u's faces: their normals, and for every neighbour slot
// the places in u's face list of the faces that hold that neighbour, in
// list order. Then the bend (1 − cos) / 2 between every two of the faces;
// dot is symmetric, so a row reads as a column.
void ProgressiveMesh::measureAround(int32_t u) {
  const std::span<const int32_t> around = lists_[facesOf(u)];
  const std::span<const int32_t> near = lists_[neighboursOf(u)];
  const size_t k = around.size(), m = near.size();
  stride_ = (k + 3) & ~size_t{3};
  float* x = atLeast(nx_, stride_);
  float* y = atLeast(ny_, stride_);
  float* z = atLeast(nz_, stride_);
  int32_t* count = atLeast(sideCount_, m);
  int32_t* sides = atLeast(sides_, m * k);
  for (size_t j = 0; j < m; ++j) {
    slotOf_[near[j]] = static_cast<int32_t>(j);
    count[j] = 0;
  }
  auto side = [&](int32_t corner, int32_t i) {
    const int32_t slot = slotOf_[corner];
    if (slot >= 0) sides[slot * k + count[slot]++] = i;
  };
  for (size_t i = 0; i < k; ++i) {
    const Triangle& tri = triangles_[around[i]];
    x[i] = tri.nx, y[i] = tri.ny, z[i] = tri.nz;
    const std::array<int32_t, 3>& c = tri.v;
    const auto at = static_cast<int32_t>(i);
    if (!tangled_) {  // u is one corner, and the other two are its neighbours
      const int32_t a = c[0] == u ? c[1] : c[0];
      const int32_t b = c[2] == u ? c[1] : c[2];
      const int32_t sa = slotOf_[a], sb = slotOf_[b];
      assert(sa >= 0 && sb >= 0);
      sides[sa * k + count[sa]++] = at;
      sides[sb * k + count[sb]++] = at;
      continue;
    }
    side(c[0], at);
    if (c[1] != c[0]) side(c[1], at);
    if (c[2] != c[0] && c[2] != c[1]) side(c[2], at);
  }
  for (int32_t n : near) slotOf_[n] = -1;

  float* bends = atLeast(bends_, k * stride_);
  withStride(stride_, [&](size_t stride) {
    bendRows(x, y, z, k, stride, bends);
    return 0;
  });
}

// The curvature of a collapse over any number of sides: over the k faces
// around, the most any of them bends from the side nearest to it.
float ProgressiveMesh::curvature(const int32_t* sides, int32_t count, size_t k) const {
  float curvature = 0;
  for (size_t f = 0; f < k; ++f) {
    float least = 1;
    for (int32_t s = 0; s < count; ++s) least = std::min(least, bends_[sides[s] * stride_ + f]);
    curvature = std::max(curvature, least);
  }
  return curvature;
}

// The cost of collapsing v into each neighbour is their distance times the
// curvature there; an edge with fewer than two sides is open.
void ProgressiveMesh::updateCost(int32_t v) {
  targets_[v] = -1;
  const std::span<const int32_t> near = lists_[neighboursOf(v)];
  if (near.empty()) {
    costs_[v] = -0.01f;
    return;
  }
  measureAround(v);
  const auto k = static_cast<size_t>(lists_.size(facesOf(v)));
  const Vec4 p = positions_[v];
  const int32_t* sides = sides_.data();
  const int32_t* counts = sideCount_.data();
  const float* bends = bends_.data();
  const LaneBits lastMask = lastGroupMask(k, stride_);
  float cost = 1e8f;
  int32_t target = -1;
  withStride(stride_, [&](size_t stride) {
    for (size_t j = 0; j < near.size(); ++j) {
      const int32_t count = counts[j];
      if (count < 2) {  // the first open edge decides; the cost stays as it is
        target = near[j];
        break;
      }
      const int32_t* s = sides + j * k;
      const float curvature = count == 2 ? closedCurvature(bends + s[0] * stride,
                                                           bends + s[1] * stride, stride, lastMask)
                                         : this->curvature(s, count, k);
      const float c = length(positions_[near[j]] - p) * curvature;
      if (c < cost) {
        target = near[j];
        cost = c;
      }
    }
    return 0;
  });
  targets_[v] = target;
  costs_[v] = cost;
}

void ProgressiveMesh::removeIfNonNeighbour(int32_t a, int32_t n) {
  if (!lists_.contains(neighboursOf(a), n)) return;
  for (int32_t t : lists_[facesOf(a)]) {
    if (hasVertex(t, n)) return;
  }
  lists_.eraseFirst(neighboursOf(a), n);
}

// The tidy form of removeIfNonNeighbour both ways: while every triangle is
// on the face lists of its corners, a shares a triangle with b exactly when
// b shares one with a.
void ProgressiveMesh::unlinkIfApart(int32_t a, int32_t b) {
  for (int32_t t : lists_[facesOf(a)]) {
    if (hasVertex(t, b)) return;
  }
  lists_.eraseFirst(neighboursOf(a), b);
  lists_.eraseFirst(neighboursOf(b), a);
}

void ProgressiveMesh::deleteTriangle(int32_t t) {
  const std::array<int32_t, 3> c = triangles_[t].v;
  for (int32_t v : c) lists_.eraseFirst(facesOf(v), t);
  for (int k = 0; k < 3; ++k) {
    const int32_t a = c[k], b = c[(k + 1) % 3];
    if (tangled_) {
      removeIfNonNeighbour(a, b);
      removeIfNonNeighbour(b, a);
    } else {
      unlinkIfApart(a, b);
    }
  }
}

// While the lists are tidy, from's own pairs are left to deleteVertex: from
// is never added again, so dropping it now or then leaves the same lists,
// and of the new pairs only those with to can be missing.
void ProgressiveMesh::replaceVertex(int32_t t, int32_t from, int32_t to) {
  std::array<int32_t, 3>& c = triangles_[t].v;
  for (int32_t& v : c) {
    if (v == from) v = to;
  }
  if (tangled_) {
    lists_.eraseFirst(facesOf(from), t);
  } else {
    lists_.eraseLast(facesOf(from), t);  // t is there once, at the end
  }
  lists_.push(facesOf(to), t);
  if (tangled_) {
    for (int32_t v : c) {
      removeIfNonNeighbour(from, v);
      removeIfNonNeighbour(v, from);
    }
    for (int32_t a : c) {
      for (int32_t b : c) {
        if (a != b) lists_.pushUnique(neighboursOf(a), b);
      }
    }
  } else {
    for (int32_t v : c) {
      if (v == to) continue;
      lists_.pushUnique(neighboursOf(to), v);
      lists_.pushUnique(neighboursOf(v), to);
    }
  }
  computeNormal(t);
}

void ProgressiveMesh::deleteVertex(int32_t u) {
  for (int32_t n : lists_[neighboursOf(u)]) lists_.eraseFirst(neighboursOf(n), u);
  lists_.clear(neighboursOf(u));
  alive_[u] = 0;
}

void ProgressiveMesh::collapse(int32_t u) {
  for (int32_t n : collapseInto(u)) updateCost(n);
}

const std::vector<int32_t>& ProgressiveMesh::collapseInto(int32_t u) {
  const int32_t v = targets_[u];
  remembered_.clear();
  const int32_t faces = facesOf(u);
  if (v < 0) {
    // Its faces stay behind, holding a vertex that is gone.
    if (lists_.size(faces) > 0) tangled_ = true;
    deleteVertex(u);
    return remembered_;
  }
  const std::span<const int32_t> near = lists_[neighboursOf(u)];
  remembered_.resize(near.size());
  for (size_t i = 0; i < near.size(); ++i) remembered_[i] = near[i];  // short: no call to memmove
  // Deleting or moving a face can take more than one entry off u's list.
  for (int32_t i = lists_.size(faces) - 1; i >= 0; --i) {
    if (i < lists_.size(faces) && hasVertex(lists_[faces][i], v)) deleteTriangle(lists_[faces][i]);
  }
  for (int32_t i = lists_.size(faces) - 1; i >= 0; --i) {
    if (i < lists_.size(faces)) replaceVertex(lists_[faces][i], u, v);
  }
  deleteVertex(u);
  return remembered_;
}

std::vector<int32_t> ProgressiveMesh::collapseSequence() {
  std::vector<int32_t> sequence;
  sequence.reserve(positions_.size());
  CostHeap heap(*this);
  while (!heap.empty()) {
    const int32_t u = heap.pop();
    sequence.push_back(u);
    // One cost at a time, so the heap is whole around each one it moves.
    for (int32_t n : collapseInto(u)) {
      updateCost(n);
      heap.update(n, costs_[n]);
    }
  }
  return sequence;
}

CollapseOrder collapseOrder(const ProgressiveMesh& pm, const std::vector<int32_t>& sequence) {
  CollapseOrder order;
  const auto n = static_cast<int32_t>(sequence.size());
  order.permutation.assign(pm.vertexCount(), 0);
  order.collapseMap.assign(n, -1);
  int32_t remaining = n;
  for (int32_t u : sequence) {
    order.permutation[u] = remaining - 1;
    order.collapseMap[remaining - 1] = pm.target(u);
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

// angleBetween(a, b) > least for sides of lengths la and lb, asking the arc
// cosine only where it decides: below a cosine of 0.99999 the angle is
// beyond 0.0044.
bool wider(const Vec4& a, float la, const Vec4& b, float lb, float least) {
  const float l = la * lb;
  if (l == 0.0f) return false;
  float c = dot(a, b) / l;
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  return c <= 0.99999f || std::acos(c) > least;
}

bool sharpCorners(const Vec4& p0, const Vec4& p1, const Vec4& p2) {
  const Vec4 a = p0 - p1, b = p0 - p2, c = p1 - p2;
  const float la = length(a), lb = length(b), lc = length(c);
  constexpr float kLeast = 0.001f;
  return wider(a, la, b, lb, kLeast) && wider(b, lb, c, lc, kLeast) && wider(a, la, c, lc, kLeast);
}

}  // namespace

void KObject::Reduce(float amount) {
  if (!CheckConsistencyQuick()) return;
  EnsureNormals();
  ProgressiveMesh pm(*this);
  const CollapseOrder order = collapseOrder(pm, pm.collapseSequence());
  // Every vertex record moves to its new index; faces follow, each read
  // once on the way (a face that is dropped is not kept either way).
  std::vector<Vertex> moved(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) moved[order.permutation[i]] = vertices[i];
  vertices = std::move(moved);
  const auto n = static_cast<float>(VertexCount());
  const auto keep = static_cast<int32_t>(std::min(n, n * (1 - amount) + 1));
  int32_t kept = 0;
  for (int32_t j = 0; j < FaceCount(); ++j) {
    int32_t p[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = mapIndex(order.collapseMap, order.permutation[faces[j].v[k]], keep);
    }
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
