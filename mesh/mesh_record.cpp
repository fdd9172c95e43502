// The mesh record a NullObj carries (also a Load F3D file marked 1).
#include "engine/log.h"
#include "mesh/record_reading.h"

namespace quib {

namespace {

// These are byte offsets within the record. The vertex and face counts sit at 16 and 20, the
// 48-byte matrix fills 24 ... 71, and the delta count sits at 72. Plain positions start at 76; the
// packed form's first value and scale start at 80.
constexpr uint64_t kCountsOffset = 16;
constexpr uint64_t kDeltaCountOffset = 72;
constexpr uint64_t kPlainPositionsOffset = 76;
constexpr uint64_t kPackedValuesOffset = 80;

// The packed form: a first value, a step scale and one int16 delta per
// further coordinate, running x0, y0, z0, x1, ...
bool readPackedPositions(ByteReader& in, int32_t vertexCount, int32_t deltaCount,
                         std::vector<Vec4>& out) {
  float value = 0, scale = 0;
  in.seek(kPackedValuesOffset);
  if (!in.f32(value) || !in.f32(scale) || !in.has(deltaCount, 2)) return false;
  // deltaCount is vertexCount * 3 - 1 here, so values holds exactly three coordinates per vertex;
  // for example, 2 vertices give 5 deltas and 6 values.
  std::vector<float> values(static_cast<size_t>(deltaCount) + 1);
  values[0] = value;
  for (int32_t i = 1; i <= deltaCount; ++i) {
    int16_t delta = 0;
    in.i16(delta);
    // Each coordinate is the previous one plus its delta times the scale; for example, value 1.0,
    // scale 0.5 and deltas 2, -4 give 1.0, 2.0, 0.0.
    values[i] = static_cast<float>(delta) * scale + values[i - 1];
  }
  out.resize(static_cast<size_t>(vertexCount));
  for (int32_t i = 0; i < vertexCount; ++i) {
    out[i] = {values[i * 3], values[i * 3 + 1], values[i * 3 + 2], 1};
  }
  return true;
}

}  // namespace

bool KObject::LoadMeshRecord(std::string_view record) {
  if (record.size() < kMinimumMeshRecordSize) {
    log("mesh record: %zu bytes is shorter than %d; refused", record.size(),
        static_cast<int>(kMinimumMeshRecordSize));
    return false;
  }
  // The old geometry and transform are released before parsing, so a record refused below leaves
  // the object empty.
  ReleaseResources();
  transform.reset();
  ByteReader in(record);
  int32_t vertexCount = 0, faceCount = 0, deltaCount = 0;
  Mat34 matrix;
  in.seek(kCountsOffset);
  in.i32(vertexCount);
  in.i32(faceCount);
  in.matrix(matrix);
  in.i32(deltaCount);
  if (vertexCount < 0 || faceCount < 0) {
    log("mesh record: negative counts (%d vertices, %d faces); refused", vertexCount, faceCount);
    return false;
  }
  std::vector<Vec4> positions;
  // Exactly three deltas per vertex minus one selects the packed form; any other delta count reads
  // plain positions from offset 76.
  const bool packed = int64_t{deltaCount} == int64_t{vertexCount} * 3 - 1;
  if (packed && vertexCount < 1) {
    log("mesh record: the packed form needs at least one vertex; refused");
    return false;
  }
  in.seek(kPlainPositionsOffset);
  const bool read = packed ? readPackedPositions(in, vertexCount, deltaCount, positions)
                           : readPositions(in, vertexCount, positions);
  if (!read) {
    log("mesh record: %d vertices run past the end of the data; refused", vertexCount);
    return false;
  }
  std::vector<Face> faces;
  if (!readFaces(in, faceCount, vertexCount, faces, "mesh record")) return false;
  installGeometry(*this, positions, std::move(faces));
  SetMatrix(matrix, nullptr);
  return true;
}

}  // namespace quib
