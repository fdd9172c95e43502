// The progressive mesh behind Reduction: vertices collapse one by one, the
// cheapest first (cost = edge length × curvature), each into the neighbour
// that costs least; the order then tells, for any vertex budget, which
// vertex stands in for which.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/vecmath.h"

namespace quib {

class KObject;

// Short lists of ids, one per owner, side by side in one pool; a list that
// outgrows its room moves to the end of the pool with twice the room.
class IdLists {
 public:
  // One empty list per entry of room.
  void reset(const std::vector<int32_t>& room);
  std::span<const int32_t> operator[](int32_t owner) const {
    return {pool_.data() + heads_[owner].start, static_cast<size_t>(heads_[owner].size)};
  }
  int32_t size(int32_t owner) const { return heads_[owner].size; }
  bool contains(int32_t owner, int32_t id) const {
    for (int32_t x : (*this)[owner]) {
      if (x == id) return true;
    }
    return false;
  }
  void push(int32_t owner, int32_t id) {
    Head& h = heads_[owner];
    if (h.size == h.room) grow(h);
    pool_[h.start + h.size++] = id;
  }
  void pushUnique(int32_t owner, int32_t id) {
    if (!contains(owner, id)) push(owner, id);
  }
  void eraseFirst(int32_t owner, int32_t id) {
    Head& h = heads_[owner];
    int32_t* it = pool_.data() + h.start;
    int32_t* const end = it + h.size;
    while (it != end && *it != id) ++it;
    if (it == end) return;
    for (; it + 1 != end; ++it) *it = it[1];  // short lists: no call to memmove
    --h.size;
  }
  void eraseLast(int32_t owner, int32_t id) {
    Head& h = heads_[owner];
    int32_t* const list = pool_.data() + h.start;
    int32_t i = h.size - 1;
    while (i >= 0 && list[i] != id) --i;
    if (i < 0) return;
    for (; i + 1 < h.size; ++i) list[i] = list[i + 1];
    --h.size;
  }
  void clear(int32_t owner) { heads_[owner].size = 0; }

 private:
  struct Head {
    uint32_t start = 0;
    int32_t size = 0, room = 0;
  };
  void grow(Head& h);

  std::vector<int32_t> pool_;
  std::vector<Head> heads_;
};

class ProgressiveMesh {
 public:
  // Vertices, triangles and the collapse cost of every vertex.
  explicit ProgressiveMesh(const KObject& mesh);

  int32_t vertexCount() const { return static_cast<int32_t>(positions_.size()); }
  // Vertex ids, each once, in the order they came.
  std::span<const int32_t> neighbours(int32_t v) const { return lists_[neighboursOf(v)]; }
  float cost(int32_t v) const { return costs_[v]; }
  // The vertex it collapses into, or −1; a collapsed vertex keeps the one
  // it had when it went.
  int32_t target(int32_t v) const { return targets_[v]; }
  bool alive(int32_t v) const { return alive_[v] != 0; }
  // Collapses u into its target (or removes it when it has none), then
  // measures the costs of its former neighbours again.
  void collapse(int32_t u);
  // The vertex ids in collapse order: the least cost first, the lower id on
  // ties, costs updated after every collapse.
  std::vector<int32_t> collapseSequence();

 private:
  // Corners and unit normal together, two to a cache line.
  struct alignas(32) Triangle {
    std::array<int32_t, 3> v;
    float nx, ny, nz;
  };
  // A vertex's face list (triangle ids) and neighbour list lie side by side.
  static int32_t facesOf(int32_t v) { return 2 * v; }
  static int32_t neighboursOf(int32_t v) { return 2 * v + 1; }

  // The collapse without the new costs; returns u's former neighbours
  // (valid until the next collapse).
  const std::vector<int32_t>& collapseInto(int32_t u);
  void measureAround(int32_t u);
  float curvature(const int32_t* sides, int32_t count, size_t k) const;
  void updateCost(int32_t v);
  bool hasVertex(int32_t t, int32_t v) const {
    const std::array<int32_t, 3>& c = triangles_[t].v;
    return c[0] == v || c[1] == v || c[2] == v;
  }
  void removeIfNonNeighbour(int32_t a, int32_t n);
  void unlinkIfApart(int32_t a, int32_t b);
  void deleteTriangle(int32_t t);
  void replaceVertex(int32_t t, int32_t from, int32_t to);
  void deleteVertex(int32_t u);
  void computeNormal(int32_t t);

  // Vertices, side by side; their positions never move.
  std::vector<Vec4> positions_;
  std::vector<float> costs_;
  std::vector<int32_t> targets_;
  std::vector<uint8_t> alive_;
  IdLists lists_;
  std::vector<Triangle> triangles_;
  // Scratch of the cost measurement around one vertex: its faces' normals,
  // their pairwise bends (rows of stride_ floats), and per neighbour slot
  // the faces it shares with the vertex.
  std::vector<float> nx_, ny_, nz_;
  std::vector<float> bends_;
  size_t stride_ = 0;
  std::vector<int32_t> slotOf_;  // per vertex: its slot among the neighbours measured, or −1
  std::vector<int32_t> sideCount_, sides_;
  std::vector<int32_t> remembered_;  // u's former neighbours, from collapseInto
  // Set once a triangle has a corner twice or a vertex goes with faces
  // left: face and neighbour lists may then disagree, and every list step
  // is taken in full rather than by its tidy shortcut.
  bool tangled_ = false;
};

// From a collapse sequence: permutation (old index → new index) and the
// collapse map (new index → the new index it collapses into, 0 for none).
struct CollapseOrder {
  std::vector<int32_t> permutation, collapseMap;
};
CollapseOrder collapseOrder(const ProgressiveMesh& pm, const std::vector<int32_t>& sequence);

}  // namespace quib
