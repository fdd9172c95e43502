// Pieces shared by the two embedded mesh formats (the mesh record and the
// model file): faces and positions, read whole or refused.
#pragma once
#include <cstdint>
#include <vector>

#include "mesh/byte_reader.h"
#include "mesh/kobject.h"

namespace quib {

// Both formats are refused below this size.
constexpr uint64_t kMinimumMeshRecordSize = 136;

// count × (x, y, z) floats; false when they run past the data.
bool readPositions(ByteReader& in, int32_t count, std::vector<Vec4>& out);

// count × (index 0, 1, 2, smoothGroups, faceTag); false when they run past
// the data or an index is not below vertexCount (`what` names the format
// in the log line).
bool readFaces(ByteReader& in, int32_t count, int32_t vertexCount, std::vector<Face>& out,
               const char* what);

// Installs positions (w = 1) and faces, with every cache marked stale.
void installGeometry(KObject& mesh, const std::vector<Vec4>& positions, std::vector<Face>&& faces);

}  // namespace quib
