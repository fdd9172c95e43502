// Writers for the two embedded mesh formats, field by field, so tests can
// build good records and damage them on purpose.
#pragma once
#include <array>
#include <vector>

#include "mesh_fixtures.h"

namespace quib::testing {

// One face record is five 32-bit ints, 20 bytes, in declaration order. The group defaults to 1 and
// the tag to 0.
struct RecordFace {
  int32_t v0, v1, v2;
  int32_t smoothGroups = 1;
  int32_t faceTag = 0;
};

inline void writeFaces(Bytes& b, const std::vector<RecordFace>& faces) {
  for (const RecordFace& f : faces) b.i32(f.v0).i32(f.v1).i32(f.v2).i32(f.smoothGroups).i32(f.faceTag);
}

// Offsets of the mesh record.
constexpr size_t kRecordVertexCount = 16, kRecordFaceCount = 20, kRecordDeltaCount = 72;

// Layout: the int 1 and 12 zero bytes, the vertex count at 16, the face count at 20, a 48-byte
// matrix from 24 to 72, the delta count at 72, then 12 bytes per position and 20 per face. The
// tetrahedron gives 76 + 48 + 80 = 204 bytes, while an empty record is zero-padded to 136.
inline Bytes plainRecord(const std::vector<Vec4>& positions, const std::vector<RecordFace>& faces,
                         const Mat34& matrix = Mat34{}) {
  Bytes b;
  b.u32(1).zeros(12);
  b.i32(static_cast<int32_t>(positions.size())).i32(static_cast<int32_t>(faces.size()));
  b.matrix(matrix).i32(0);  // deltaCount 0 can never be 3 × vertexCount − 1
  for (const Vec4& p : positions) b.floats({p.x, p.y, p.z});
  writeFaces(b, faces);
  if (b.size() < 136) b.zeros(136 - b.size());
  return b;
}

// Same header as plainRecord, but with an identity matrix. After the delta count come 4 zero
// bytes, the first value and the scale, then two bytes per delta. vertexCount is written as given
// and is not derived from the deltas.
inline Bytes packedRecord(int32_t vertexCount, float first, float scale,
                          const std::vector<int16_t>& deltas, const std::vector<RecordFace>& faces) {
  Bytes b;
  b.u32(1).zeros(12);
  b.i32(vertexCount).i32(static_cast<int32_t>(faces.size())).identity();
  b.i32(static_cast<int32_t>(deltas.size())).zeros(4).f32(first).f32(scale);
  for (int16_t d : deltas) b.i16(d);
  writeFaces(b, faces);
  if (b.size() < 136) b.zeros(136 - b.size());
  return b;
}

inline const std::vector<Vec4>& tetraPositions() {
  static const std::vector<Vec4> p = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  return p;
}
// Groups 1, 2, 4, 8 and tags 10 to 13 differ on every face, so a face's own values can be told
// apart after a load.
inline const std::vector<RecordFace>& tetraFaces() {
  static const std::vector<RecordFace> f = {
      {0, 2, 1, 1, 10}, {0, 1, 3, 2, 11}, {0, 3, 2, 4, 12}, {1, 2, 3, 8, 13}};
  return f;
}

// A model file ("====").
struct ModelLayout {
  int32_t hasMatrixAnimation = 0, hasVertexAnimation = 0;
  int32_t frameCount = 0, firstFrame = 0, lastFrame = 0;
  Mat34 matrix;
  std::vector<Vec4> positions = tetraPositions();
  std::vector<RecordFace> faces = tetraFaces();
  bool writeNormals = true;
  struct UV {
    int32_t channel;
    float u;  // every corner of every face gets (u, corner, face)
  };
  bool hasUV = false;
  std::vector<UV> uvBlocks;
  int32_t uvChannelCountOverride = -1000;  // written instead of the real count when set
  bool hasExtra = false, hasCamera = false;
  std::vector<Mat34> matrixFrames;
  std::vector<std::vector<Vec4>> positionFrames;
};

// Header: the leading word, two animation flags, two zero ints, the three frame fields, a zero
// float and the 48-byte matrix. This puts the vertex count at 84 and the face count at 88. With
// writeNormals false, the file ends after the faces.
inline Bytes modelFile(const ModelLayout& m) {
  Bytes b;
  b.u32(0x3D3D3D3D).i32(m.hasMatrixAnimation).i32(m.hasVertexAnimation).i32(0).i32(0);
  b.i32(m.frameCount).i32(m.firstFrame).i32(m.lastFrame).f32(0).matrix(m.matrix);
  b.i32(static_cast<int32_t>(m.positions.size())).i32(static_cast<int32_t>(m.faces.size()));
  for (const Vec4& p : m.positions) b.floats({p.x, p.y, p.z});
  writeFaces(b, m.faces);
  if (!m.writeNormals) return b;
  // Each face gets three normals, each (0, 0, f × 3 + k), so every corner's normal is distinct.
  for (size_t f = 0; f < m.faces.size(); ++f) {
    for (int k = 0; k < 3; ++k) b.floats({0, 0, static_cast<float>(f * 3 + k)});
  }
  b.i32(m.hasUV ? 1 : 0);
  if (m.hasUV) {
    // The written channel count need not match the blocks that follow.
    b.i32(m.uvChannelCountOverride != -1000 ? m.uvChannelCountOverride
                                            : static_cast<int32_t>(m.uvBlocks.size()));
    for (const auto& block : m.uvBlocks) {
      b.i32(block.channel);
      // Each corner of each face gets (u, k, f), so a loaded coordinate shows its block, corner
      // and face.
      for (size_t f = 0; f < m.faces.size(); ++f) {
        for (int k = 0; k < 3; ++k) b.floats({block.u, static_cast<float>(k), static_cast<float>(f)});
      }
    }
  }
  b.i32(m.hasExtra ? 1 : 0);
  // The extra block is 40 zero bytes. The camera is an identity matrix followed by the float 1.
  if (m.hasExtra) b.zeros(40);
  b.i32(m.hasCamera ? 1 : 0);
  if (m.hasCamera) b.identity().f32(1);
  // Frames are appended as given, and their number is not checked against frameCount.
  for (const Mat34& frame : m.matrixFrames) b.matrix(frame);
  for (const auto& frame : m.positionFrames) {
    for (const Vec4& p : frame) b.floats({p.x, p.y, p.z});
  }
  return b;
}

}  // namespace quib::testing
