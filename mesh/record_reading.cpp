/*
 * Readers that check the byte count before filling a vector, refusing the whole read otherwise,
 * and a routine that puts new positions and faces into a KObject.
 */
#include "mesh/record_reading.h"

#include "engine/log.h"

namespace quib {

bool readPositions(ByteReader& in, int32_t count, std::vector<Vec4>& out) {
  // Twelve bytes per position, three floats; the check comes before the resize, so refused input
  // allocates nothing.
  if (!in.has(count, 12)) return false;
  out.resize(static_cast<size_t>(count));
  for (Vec4& p : out) in.point(p);
  return true;
}

bool readFaces(ByteReader& in, int32_t count, int32_t vertexCount, std::vector<Face>& out,
               const char* what) {
  // Each face takes 20 bytes: three vertex indices and two ints.
  if (!in.has(count, 20)) {
    log("%s: %d faces run past the end of the data; refused", what, count);
    return false;
  }
  out.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Face& f = out[i];
    f.cornerCount = 3;
    for (int32_t& index : f.v) {
      in.i32(index);
      // A bad index ends the read with out partly filled; the caller gets false.
      if (index < 0 || index >= vertexCount) {
        log("%s: face %d uses vertex %d of %d; refused", what, i, index, vertexCount);
        return false;
      }
    }
    in.i32(f.smoothGroups);
    in.i32(f.faceTag);
  }
  return true;
}

void installGeometry(KObject& mesh, const std::vector<Vec4>& positions, std::vector<Face>&& faces) {
  mesh.vertices.assign(positions.size(), Vertex{});
  for (size_t i = 0; i < positions.size(); ++i) {
    mesh.vertices[i].position = positions[i];
    // w is set to 1 so each position acts as a point.
    mesh.vertices[i].position.w = 1;
  }
  mesh.faces = std::move(faces);
  mesh.MarkGeometryChanged();
  mesh.bounds.emptyLocal();  // the next bounds update measures the new vertices
}

}  // namespace quib
