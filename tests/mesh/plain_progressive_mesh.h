// The progressive mesh written plainly, as the reference for the fast one:
// vertex lists as vectors, every list step taken in full, the costs measured
// face by face, the next vertex found by scanning them all.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "mesh/kobject.h"

namespace quib::testing {

// Builds per-vertex neighbour and face lists and per-triangle unit normals from the mesh, then
// gives every vertex a cost. collapseSequence then keeps removing the cheapest live vertex until
// none remain.
class PlainProgressiveMesh {
 public:
  explicit PlainProgressiveMesh(const KObject& mesh) {
    vertices_.resize(mesh.vertices.size());
    for (size_t i = 0; i < vertices_.size(); ++i) vertices_[i].position = mesh.vertices[i].position;
    triangles_.resize(mesh.faces.size());
    // Corner indices are kept as written. A face that repeats a vertex is listed twice in that
    // vertex's faces, but the a != b test keeps a vertex out of its own neighbours.
    for (size_t t = 0; t < triangles_.size(); ++t) {
      Triangle& tri = triangles_[t];
      for (int k = 0; k < 3; ++k) tri.v[k] = mesh.faces[t].v[k];
      computeNormal(tri);
      for (int32_t v : tri.v) vertices_[v].faces.push_back(static_cast<int32_t>(t));
      for (int32_t a : tri.v) {
        for (int32_t b : tri.v) {
          if (a != b) addUnique(vertices_[a].neighbours, b);
        }
      }
    }
    // Costs are computed only after every normal and neighbour list exists, since a vertex's cost
    // reads the normals of all its faces.
    for (size_t v = 0; v < vertices_.size(); ++v) updateCost(static_cast<int32_t>(v));
  }

  // Every vertex in collapse order.
  std::vector<int32_t> collapseSequence() {
    // Strict < keeps the lowest index on ties. Every collapse marks its vertex dead, so the loop
    // runs once per vertex and the sequence holds each vertex exactly once.
    std::vector<int32_t> sequence;
    for (;;) {
      int32_t best = -1;
      for (int32_t v = 0; v < static_cast<int32_t>(vertices_.size()); ++v) {
        if (vertices_[v].alive && (best < 0 || key(v) < key(best))) best = v;
      }
      if (best < 0) return sequence;
      sequence.push_back(best);
      collapse(best);
    }
  }
  // After collapseSequence, these read the last cost and target each vertex was given.
  float cost(int32_t v) const { return vertices_[v].cost; }
  int32_t target(int32_t v) const { return vertices_[v].target; }

 private:
  // neighbours holds each vertex once. faces can hold a triangle twice when that triangle repeats
  // the vertex. A target of −1 means no neighbour was chosen.
  struct Vertex {
    Vec4 position;
    std::vector<int32_t> neighbours, faces;
    float cost = 0;
    int32_t target = -1;
    bool alive = true;
  };
  struct Triangle {
    int32_t v[3];
    Vec4 normal;
  };

  static void eraseFirst(std::vector<int32_t>& list, int32_t value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
  }
  static void addUnique(std::vector<int32_t>& list, int32_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
  }
  static bool has(const Triangle& t, int32_t v) {
    return t.v[0] == v || t.v[1] == v || t.v[2] == v;
  }

  // A NaN cost goes last.
  float key(int32_t v) const {
    // Mapping NaN to infinity keeps the scan meaningful. Every < against NaN is false, so a NaN
    // cost held as the current best would otherwise never be replaced.
    const float c = vertices_[v].cost;
    return std::isnan(c) ? std::numeric_limits<float>::infinity() : c;
  }
  void computeNormal(Triangle& t) const {
    const Vec4& p0 = vertices_[t.v[0]].position;
    const Vec4& p1 = vertices_[t.v[1]].position;
    const Vec4& p2 = vertices_[t.v[2]].position;
    // For corners (0,0,0), (0,1,0), (1,0,0) this gives (0,1,0) × (1,−1,0) = (0,0,−1). A degenerate
    // triangle has length 0 and keeps the zero vector instead of dividing by zero.
    const Vec4 n = cross(p1 - p0, p2 - p1);
    const float l = length(n);
    t.normal = l != 0 ? Vec4{n.x / l, n.y / l, n.z / l, 0} : n;
  }
  // Cost of moving u onto v. sides are u's faces that also contain v. With fewer than two, −1 is
  // returned. Otherwise each face of u takes its least (1 − n·n_side)/2 over the sides, which is 0
  // for equal normals and 0.5 at a right angle. The largest of these scales the edge length, so a
  // flat neighbourhood costs 0.
  float collapseCost(int32_t u, int32_t v) const {
    std::vector<int32_t> sides;
    for (int32_t t : vertices_[u].faces) {
      if (has(triangles_[t], v)) sides.push_back(t);
    }
    if (sides.size() < 2) return -1;
    float curvature = 0;
    for (int32_t f : vertices_[u].faces) {
      float least = 1;
      for (int32_t s : sides) {
        least = std::min(least, (1 - dot(triangles_[f].normal, triangles_[s].normal)) * 0.5f);
      }
      curvature = std::max(curvature, least);
    }
    return length(vertices_[v].position - vertices_[u].position) * curvature;
  }
  void updateCost(int32_t v) {
    Vertex& pv = vertices_[v];
    pv.target = -1;
    // A vertex without neighbours gets −0.01, which is below any computed cost, so it goes before
    // the rest.
    if (pv.neighbours.empty()) {
      pv.cost = -0.01f;
      return;
    }
    // Otherwise the search starts at 1e8. The first neighbour whose cost is negative becomes the
    // target at once, and the cost stays at the least value found before it, or 1e8 if none was
    // found. Ties keep the earlier neighbour, and a NaN cost never wins.
    pv.cost = 1e8f;
    for (int32_t n : pv.neighbours) {
      const float c = collapseCost(v, n);
      if (c < 0) {
        pv.target = n;
        return;
      }
      if (c < pv.cost) {
        pv.target = n;
        pv.cost = c;
      }
    }
  }
  // Drops n from a's neighbours only when n is listed and none of a's remaining faces still
  // contains it.
  void removeIfNonNeighbour(int32_t a, int32_t n) {
    Vertex& pa = vertices_[a];
    if (std::find(pa.neighbours.begin(), pa.neighbours.end(), n) == pa.neighbours.end()) return;
    for (int32_t t : pa.faces) {
      if (has(triangles_[t], n)) return;
    }
    eraseFirst(pa.neighbours, n);
  }
  // Only the corners' face lists change. The triangle keeps its slot in triangles_, but no vertex
  // lists it afterwards. Each edge is then checked in both directions for a link that no face
  // keeps.
  void deleteTriangle(int32_t t) {
    const Triangle tri = triangles_[t];
    for (int32_t v : tri.v) eraseFirst(vertices_[v].faces, t);
    for (int k = 0; k < 3; ++k) {
      removeIfNonNeighbour(tri.v[k], tri.v[(k + 1) % 3]);
      removeIfNonNeighbour(tri.v[(k + 1) % 3], tri.v[k]);
    }
  }
  // Rewrites from to to in the triangle and moves the triangle from from's face list to to's. It
  // then drops links of from that no face still backs, links the new corners pairwise and
  // recomputes the normal.
  void replaceVertex(int32_t t, int32_t from, int32_t to) {
    Triangle& tri = triangles_[t];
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
    computeNormal(tri);
  }
  // Unlinks u from every neighbour in both directions and marks it dead. Its face list is left as
  // it was.
  void deleteVertex(int32_t u) {
    Vertex& pu = vertices_[u];
    while (!pu.neighbours.empty()) {
      const int32_t n = pu.neighbours.front();
      eraseFirst(vertices_[n].neighbours, u);
      eraseFirst(pu.neighbours, n);
    }
    pu.alive = false;
  }
  // A vertex with no target is simply removed. Otherwise the faces containing both u and v are
  // deleted, the rest are handed to v, u is removed, and each former neighbour gets a new cost.
  void collapse(int32_t u) {
    const int32_t v = vertices_[u].target;
    if (v < 0) {
      deleteVertex(u);
      return;
    }
    // The neighbours are copied first because deleting and moving faces rewrites u's neighbour
    // list.
    const std::vector<int32_t> remembered = vertices_[u].neighbours;
    std::vector<int32_t>& faces = vertices_[u].faces;
    // Both loops walk u's face list backwards because each delete or move erases entries from it.
    // The bound check covers a step that removed more than one entry, as happens when a face was
    // listed twice.
    for (auto i = static_cast<int32_t>(faces.size()) - 1; i >= 0; --i) {
      if (i < static_cast<int32_t>(faces.size()) && has(triangles_[faces[i]], v)) {
        deleteTriangle(faces[i]);
      }
    }
    for (auto i = static_cast<int32_t>(faces.size()) - 1; i >= 0; --i) {
      if (i < static_cast<int32_t>(faces.size())) replaceVertex(faces[i], u, v);
    }
    deleteVertex(u);
    for (int32_t n : remembered) updateCost(n);
  }

  std::vector<Vertex> vertices_;
  std::vector<Triangle> triangles_;
};

}  // namespace quib::testing
