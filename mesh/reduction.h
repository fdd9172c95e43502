// The progressive mesh behind Reduction: vertices collapse one by one, the
// cheapest first (cost = edge length × curvature), each into the neighbour
// that costs least; the order then tells, for any vertex budget, which
// vertex stands in for which.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/vecmath.h"

namespace quib {

class KObject;

class ProgressiveMesh {
 public:
  struct PMVertex {
    Vec4 position;
    std::vector<int32_t> neighbours;  // vertex ids, each once, in the order they came
    std::vector<int32_t> faces;       // triangle ids
    float cost = 0;
    int32_t target = -1;  // the vertex it collapses into, or −1
    bool alive = true;
  };
  struct PMTriangle {
    int32_t v[3];
    Vec4 normal;
  };

  // Vertices, triangles and the collapse cost of every vertex.
  explicit ProgressiveMesh(const KObject& mesh);

  const PMVertex& vertex(int32_t id) const { return vertices_[id]; }
  int32_t vertexCount() const { return static_cast<int32_t>(vertices_.size()); }
  // Collapses u into its target (or removes it when it has none), then
  // measures the costs of its former neighbours again.
  void collapse(int32_t u);
  // The vertex ids in collapse order: the least cost first, the lower id on
  // ties, costs updated after every collapse.
  std::vector<int32_t> collapseSequence();

 private:
  // The collapse without the new costs; returns u's former neighbours
  // (valid until the next collapse).
  const std::vector<int32_t>& collapseInto(int32_t u);
  void measureBends(int32_t u) const;
  float collapseCost(int32_t u, int32_t v) const;
  void updateCost(int32_t v);
  bool hasVertex(int32_t t, int32_t v) const;
  void removeIfNonNeighbour(int32_t a, int32_t n);
  void deleteTriangle(int32_t t);
  void replaceVertex(int32_t t, int32_t from, int32_t to);
  void deleteVertex(int32_t u);
  void computeNormal(int32_t t);

  std::vector<PMVertex> vertices_;
  std::vector<PMTriangle> triangles_;
  std::vector<Vec4> positions_;  // the vertices' positions side by side; they never move
  // Scratch of the cost measurement: the normals and pairwise bends of the
  // faces around one vertex with their corners, and the sides of one edge.
  mutable std::vector<Vec4> normals_;
  mutable std::vector<std::array<int32_t, 3>> corners_;
  mutable std::vector<float> bends_;
  mutable std::vector<int32_t> sides_;
  std::vector<int32_t> remembered_;  // u's former neighbours, from collapseInto
};

// From a collapse sequence: permutation (old index → new index) and the
// collapse map (new index → the new index it collapses into, 0 for none).
struct CollapseOrder {
  std::vector<int32_t> permutation, collapseMap;
};
CollapseOrder collapseOrder(const ProgressiveMesh& pm, const std::vector<int32_t>& sequence);

}  // namespace quib
