// Edges and adjacency of a mesh, built on demand.
#include <cstdio>

#include "mesh/kobject.h"

namespace quib {

namespace {

bool hasCorner(const Face& f, int32_t vertex) {
  return f.v[0] == vertex || f.v[1] == vertex || f.v[2] == vertex;
}

// Edge j of a face joins the same two vertices as (a, b), in either direction.
bool sameVertexPair(const Face& f, int j, int32_t a, int32_t b) {
  int32_t s = f.v[j], e = f.v[(j + 1) % 3];
  return (s == a && e == b) || (s == b && e == a);
}

// Each vertex's slice of the face pool, filled in face order (a face is
// listed once per corner that uses the vertex).
void buildVertexFaceLists(std::vector<Vertex>& vertices, std::vector<Face>& faces,
                          std::vector<int32_t>& pool) {
  for (Vertex& v : vertices) v.faceCount = v.faces = v.edgeCount = v.edges = 0;
  for (const Face& f : faces) {
    for (int32_t index : f.v) ++vertices[index].faceCount;
  }
  int32_t next = 0;
  for (Vertex& v : vertices) {
    v.faces = next;
    next += v.faceCount;
    v.faceCount = 0;
  }
  pool.assign(next, kNoIndex);
  for (int32_t fi = 0; fi < static_cast<int32_t>(faces.size()); ++fi) {
    Face& f = faces[fi];
    for (int32_t index : f.v) {
      Vertex& v = vertices[index];
      pool[v.faces + v.faceCount++] = fi;
    }
    f.neighbour[0] = f.neighbour[1] = f.neighbour[2] = kNoIndex;
  }
}

// Across edge k of face f: the first other face around v[k] that also has v[k+1].
void findNeighbours(const std::vector<Vertex>& vertices, std::vector<Face>& faces,
                    const std::vector<int32_t>& pool) {
  for (int32_t fi = 0; fi < static_cast<int32_t>(faces.size()); ++fi) {
    Face& f = faces[fi];
    for (int k = 0; k < 3; ++k) {
      const Vertex& a = vertices[f.v[k]];
      const int32_t b = f.v[(k + 1) % 3];
      for (int32_t i = 0; i < a.faceCount; ++i) {
        int32_t g = pool[a.faces + i];
        if (g != fi && hasCorner(faces[g], b)) {
          f.neighbour[k] = g;
          break;
        }
      }
    }
  }
}

// The edge j of neighbour g that joins the same vertex pair as edge k of f
// and sees f back across it; -1 when g does not list f there.
int backEdge(const Face& f, int k, int32_t fi, const Face& g) {
  const int32_t a = f.v[k], b = f.v[(k + 1) % 3];
  for (int j = 0; j < 3; ++j) {
    if (g.neighbour[j] == fi && g.edge[j] == kNoIndex && sameVertexPair(g, j, a, b)) return j;
  }
  return -1;
}

}  // namespace

void KObject::BuildTopology() {
  if (vertices.empty() || !topologyDirty) return;
  buildVertexFaceLists(vertices, faces, vertexFacePool);
  findNeighbours(vertices, faces, vertexFacePool);

  edges.clear();
  edges.reserve(faces.size() * 3);
  closed = 1;
  for (Face& f : faces) f.edge[0] = f.edge[1] = f.edge[2] = kNoIndex;
  for (int32_t fi = 0; fi < FaceCount(); ++fi) {
    for (int k = 0; k < 3; ++k) {
      Face& f = faces[fi];
      if (f.edge[k] != kNoIndex) continue;
      Edge e;
      e.start = f.v[k];
      e.end = f.v[(k + 1) % 3];
      e.face0 = fi;
      ++vertices[e.start].edgeCount;
      ++vertices[e.end].edgeCount;
      const int32_t ei = EdgeCount();
      f.edge[k] = ei;
      if (f.neighbour[k] != kNoIndex) {
        Face& g = faces[f.neighbour[k]];
        int j = backEdge(f, k, fi, g);
        if (j >= 0) {
          g.edge[j] = ei;
          e.face1 = f.neighbour[k];
        } else {
          // Non-manifold or inconsistently wound: the edge stays open on this side.
          std::printf("horror terror and fear\n ");
        }
      }
      if (e.face1 == kNoIndex) closed = 0;
      edges.push_back(e);
    }
  }

  // Each vertex's slice of the edge pool, in edge order.
  int32_t next = 0;
  for (Vertex& v : vertices) {
    v.edges = next;
    next += v.edgeCount;
    v.edgeCount = 0;
  }
  vertexEdgePool.assign(next, kNoIndex);
  for (int32_t ei = 0; ei < EdgeCount(); ++ei) {
    for (int32_t end : {edges[ei].start, edges[ei].end}) {
      Vertex& v = vertices[end];
      vertexEdgePool[v.edges + v.edgeCount++] = ei;
    }
  }

  for (Edge& e : edges) {
    if (e.face0 == kNoIndex || e.face1 == kNoIndex) {
      e.flags = kEdgeOpen;
    } else {
      e.flags = (faces[e.face0].smoothGroups & faces[e.face1].smoothGroups) == 0 ? kEdgeSeam : 0;
    }
  }
  flagVertices();

  topologyDirty = 0;
  std::printf(" faces: %i vertices: %i edges: %i \n", FaceCount(), VertexCount(), EdgeCount());
}

// Crease vertices lie on a border or seam line that bends less than the
// smoothing angle; corner vertices are where such lines turn sharply or meet.
void KObject::flagVertices() {
  for (int32_t vi = 0; vi < VertexCount(); ++vi) {
    Vertex& v = vertices[vi];
    v.flags = 0;
    int creases = 0;
    Vec4 firstDirection;
    bool firstUsable = false;
    for (int32_t i = 0; i < v.edgeCount; ++i) {
      const Edge& e = edges[vertexEdgePool[v.edges + i]];
      if (e.flags != kEdgeOpen && e.flags != kEdgeSeam) continue;
      if (e.flags == kEdgeSeam) v.flags |= kVertexSeam;
      const int32_t other = e.start == vi ? e.end : e.start;
      const Vec4 direction = vertices[other].position - v.position;
      const bool usable = length(direction) != 0.0f;
      if (creases++ == 0) {
        firstDirection = direction;
        firstUsable = usable;
        continue;
      }
      if (!firstUsable || !usable) continue;
      float angle = angleBetween(normalize(firstDirection), normalize(direction));
      v.flags |= smoothingAngle > angle ? kVertexCrease : kVertexCorner;
    }
    if (creases > 2) v.flags = (v.flags | kVertexCorner) & ~kVertexCrease;
  }
}

}  // namespace quib
