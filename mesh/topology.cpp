// Edges and adjacency of a mesh, built on demand. The work runs on compact
// per-face arrays (corners, neighbours, edges) rather than on the wide Face
// records, and is written back to the faces at the end.
#include <cstdio>
#include <optional>

#include "engine/log.h"
#include "mesh/angle_limit.h"
#include "mesh/kobject.h"

namespace quib {

namespace {

struct Corners {
  int32_t v[3];
  bool has(int32_t vertex) const { return v[0] == vertex || v[1] == vertex || v[2] == vertex; }
  // Edge j joins the same two vertices as (a, b), in either direction.
  bool edgeJoins(int j, int32_t a, int32_t b) const {
    const int32_t s = v[j], e = v[(j + 1) % 3];
    return (s == a && e == b) || (s == b && e == a);
  }
};

struct Adjacency {
  std::vector<Corners> corners;
  std::vector<int32_t> neighbour;  // 3 per face
  std::vector<int32_t> edge;       // 3 per face
  std::vector<int32_t> smoothGroups;
};

// Each vertex's slice of the face pool, filled in face order (a face is
// listed once per corner that uses the vertex).
void buildVertexFaceLists(std::vector<Vertex>& vertices, const std::vector<Corners>& corners,
                          std::vector<int32_t>& pool) {
  for (Vertex& v : vertices) v.faceCount = v.faces = v.edgeCount = v.edges = 0;
  for (const Corners& c : corners) {
    for (int32_t index : c.v) ++vertices[index].faceCount;
  }
  int32_t next = 0;
  for (Vertex& v : vertices) {
    v.faces = next;
    next += v.faceCount;
    v.faceCount = 0;
  }
  pool.assign(next, kNoIndex);
  for (int32_t fi = 0; fi < static_cast<int32_t>(corners.size()); ++fi) {
    for (int32_t index : corners[fi].v) {
      Vertex& v = vertices[index];
      pool[v.faces + v.faceCount++] = fi;
    }
  }
}

// Around a vertex of many faces (a pole, a cap's centre), the faces that
// have each other vertex, found in one pass over the vertex's face list
// rather than one pass per edge: per other vertex, the first face of the
// list that has it and the first after that one which is another face.
class FacesAroundByVertex {
 public:
  static constexpr int32_t kFromValence = 64;  // below it the plain scan is as quick

  explicit FacesAroundByVertex(size_t vertexCount)
      : first_(vertexCount, kNoIndex), other_(vertexCount, kNoIndex) {}

  void fill(const int32_t* around, int32_t count, const Adjacency& adj) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t g = around[i];
      for (int32_t b : adj.corners[g].v) {
        if (first_[b] == kNoIndex) {
          first_[b] = g;
        } else if (other_[b] == kNoIndex && first_[b] != g) {
          other_[b] = g;
        }
      }
    }
  }
  // The first face of the list other than fi that has b.
  int32_t neighbour(int32_t fi, int32_t b) const { return first_[b] != fi ? first_[b] : other_[b]; }
  void clear(const int32_t* around, int32_t count, const Adjacency& adj) {
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t b : adj.corners[around[i]].v) first_[b] = other_[b] = kNoIndex;
    }
  }

 private:
  std::vector<int32_t> first_, other_;
};

// Across edge k of face f: the first other face around v[k] that also has v[k+1].
void findNeighbours(const std::vector<Vertex>& vertices, const std::vector<int32_t>& pool,
                    Adjacency& adj) {
  for (int32_t fi = 0; fi < static_cast<int32_t>(adj.corners.size()); ++fi) {
    const Corners& f = adj.corners[fi];
    for (int k = 0; k < 3; ++k) {
      const Vertex& a = vertices[f.v[k]];
      if (a.faceCount >= FacesAroundByVertex::kFromValence) continue;  // done below
      const int32_t b = f.v[(k + 1) % 3];
      for (int32_t i = 0; i < a.faceCount; ++i) {
        const int32_t g = pool[a.faces + i];
        if (g != fi && adj.corners[g].has(b)) {
          adj.neighbour[fi * 3 + k] = g;
          break;
        }
      }
    }
  }
  std::optional<FacesAroundByVertex> byVertex;
  for (int32_t ai = 0; ai < static_cast<int32_t>(vertices.size()); ++ai) {
    const Vertex& a = vertices[ai];
    if (a.faceCount < FacesAroundByVertex::kFromValence) continue;
    if (!byVertex) byVertex.emplace(vertices.size());
    const int32_t* around = pool.data() + a.faces;
    byVertex->fill(around, a.faceCount, adj);
    for (int32_t i = 0; i < a.faceCount; ++i) {
      const int32_t fi = around[i];
      const Corners& f = adj.corners[fi];
      for (int k = 0; k < 3; ++k) {
        if (f.v[k] == ai) adj.neighbour[fi * 3 + k] = byVertex->neighbour(fi, f.v[(k + 1) % 3]);
      }
    }
    byVertex->clear(around, a.faceCount, adj);
  }
}

// The side j of neighbour g that joins the same two vertices as side k of
// f and lists f back across it; -1 when there is none.
int backEdge(const Adjacency& adj, int32_t fi, int k, int32_t g) {
  const Corners& f = adj.corners[fi];
  const int32_t a = f.v[k], b = f.v[(k + 1) % 3];
  for (int j = 0; j < 3; ++j) {
    if (adj.neighbour[g * 3 + j] == fi && adj.edge[g * 3 + j] == kNoIndex &&
        adj.corners[g].edgeJoins(j, a, b)) {
      return j;
    }
  }
  return -1;
}

// One edge per face side not yet claimed, shared with the neighbour that
// lists the face back across the same two vertices. Returns whether every
// edge has two faces.
bool buildEdges(Adjacency& adj, std::vector<Vertex>& vertices, std::vector<Edge>& edges) {
  const int32_t faceCount = static_cast<int32_t>(adj.corners.size());
  edges.clear();
  edges.reserve(adj.corners.size() * 3);
  bool closed = true;
  for (int32_t fi = 0; fi < faceCount; ++fi) {
    for (int k = 0; k < 3; ++k) {
      if (adj.edge[fi * 3 + k] != kNoIndex) continue;
      Edge e;
      e.start = adj.corners[fi].v[k];
      e.end = adj.corners[fi].v[(k + 1) % 3];
      e.face0 = fi;
      ++vertices[e.start].edgeCount;
      ++vertices[e.end].edgeCount;
      const int32_t ei = static_cast<int32_t>(edges.size());
      adj.edge[fi * 3 + k] = ei;
      const int32_t g = adj.neighbour[fi * 3 + k];
      if (g != kNoIndex) {
        const int j = backEdge(adj, fi, k, g);
        if (j >= 0) {
          adj.edge[g * 3 + j] = ei;
          e.face1 = g;
        } else {
          // Non-manifold or inconsistently wound: the edge stays open on this side.
          std::printf("horror terror and fear\n ");
        }
      }
      if (e.face1 == kNoIndex) closed = false;
      edges.push_back(e);
    }
  }
  return closed;
}

// Each vertex's slice of the edge pool, in edge order.
void buildVertexEdgeLists(std::vector<Vertex>& vertices, const std::vector<Edge>& edges,
                          std::vector<int32_t>& pool) {
  int32_t next = 0;
  for (Vertex& v : vertices) {
    v.edges = next;
    next += v.edgeCount;
    v.edgeCount = 0;
  }
  pool.assign(next, kNoIndex);
  for (int32_t ei = 0; ei < static_cast<int32_t>(edges.size()); ++ei) {
    for (int32_t end : {edges[ei].start, edges[ei].end}) {
      Vertex& v = vertices[end];
      pool[v.edges + v.edgeCount++] = ei;
    }
  }
}

// Open borders, and seams between faces that share no smoothing group.
void flagEdges(std::vector<Edge>& edges, const std::vector<int32_t>& smoothGroups) {
  for (Edge& e : edges) {
    if (e.face0 == kNoIndex || e.face1 == kNoIndex) {
      e.flags = kEdgeOpen;
    } else {
      e.flags = (smoothGroups[e.face0] & smoothGroups[e.face1]) == 0 ? kEdgeSeam : 0;
    }
  }
}

}  // namespace

void KObject::BuildTopology() {
  if (vertices.empty() || !topologyDirty) return;
  const size_t faceCount = faces.size();
  Adjacency adj;
  adj.corners.resize(faceCount);
  adj.smoothGroups.resize(faceCount);
  for (size_t i = 0; i < faceCount; ++i) {
    for (int k = 0; k < 3; ++k) adj.corners[i].v[k] = faces[i].v[k];
    adj.smoothGroups[i] = faces[i].smoothGroups;
  }
  adj.neighbour.assign(faceCount * 3, kNoIndex);
  adj.edge.assign(faceCount * 3, kNoIndex);
  buildVertexFaceLists(vertices, adj.corners, vertexFacePool);
  findNeighbours(vertices, vertexFacePool, adj);
  closed = buildEdges(adj, vertices, edges);
  for (size_t i = 0; i < faceCount; ++i) {
    for (int k = 0; k < 3; ++k) {
      faces[i].neighbour[k] = adj.neighbour[i * 3 + k];
      faces[i].edge[k] = adj.edge[i * 3 + k];
    }
  }
  buildVertexEdgeLists(vertices, edges, vertexEdgePool);
  flagEdges(edges, adj.smoothGroups);
  flagVertices();
  topologyDirty = false;
  // A diagnostic line per rebuilt mesh: through the log, so a playing
  // presentation does not write to the terminal every frame.
  log(" faces: %i vertices: %i edges: %i \n", FaceCount(), VertexCount(), EdgeCount());
}

// A crease direction from a vertex: normalised as normalize() does, with
// its length kept for the angle test.
struct Direction {
  Vec4 unit;
  float unitLength = 0;
  bool usable = false;  // a zero-length direction takes no part in the test

  explicit Direction(const Vec4& d) {
    const float l = length(d);
    usable = l != 0.0f;
    unit = normalize(d);
    unitLength = length(unit);
  }
};

// Crease vertices lie on a border or seam line that bends less than the
// smoothing angle; corner vertices are where such lines turn sharply or meet.
void KObject::flagVertices() {
  const AngleLimit limit(smoothingAngle);
  for (int32_t vi = 0; vi < VertexCount(); ++vi) {
    Vertex& v = vertices[vi];
    v.flags = 0;
    int creases = 0;
    Direction first{Vec4{}};
    for (int32_t i = 0; i < v.edgeCount; ++i) {
      const Edge& e = edges[vertexEdgePool[v.edges + i]];
      if (e.flags != kEdgeOpen && e.flags != kEdgeSeam) continue;
      if (e.flags == kEdgeSeam) v.flags |= kVertexSeam;
      const int32_t other = e.start == vi ? e.end : e.start;
      const Direction d(vertices[other].position - v.position);
      if (creases++ == 0) {
        first = d;
        continue;
      }
      if (!first.usable || !d.usable) continue;
      const bool smooth = limit.below(first.unit, d.unit, first.unitLength * d.unitLength);
      v.flags |= smooth ? kVertexCrease : kVertexCorner;
    }
    if (creases > 2) v.flags = (v.flags | kVertexCorner) & ~kVertexCrease;
  }
}

}  // namespace quib
