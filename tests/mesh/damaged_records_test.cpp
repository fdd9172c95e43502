// Randomly damaged records: every load either refuses or gives a mesh whose
// indices and channels hold together, and never reads past the data (the
// sanitizer build watches that).
#include "mesh/kobject.h"
#include "record_builders.h"

namespace quib {
namespace {

using namespace testing;

// State is taken by reference, so each call goes on with the same sequence and successive calls
// damage the record differently.
std::string damaged(const std::string& good, uint32_t& state) {
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::string bytes = good;
  const int changes = 1 + next() % 4;
  for (int i = 0; i < changes; ++i) {
    switch (next() % 3) {
      // Overwrite one random byte with a random value.
      case 0: bytes[next() % bytes.size()] = static_cast<char>(next()); break;
      // Truncate to any length from 0 up to the whole record, so an empty record can result.
      case 1: bytes.resize(next() % (bytes.size() + 1)); break;
      default: {  // a count-sized field set to an extreme
        // The offset is a multiple of 4 and may point at or past the end; the check below skips
        // the write when four bytes don't fit.
        const size_t at = (next() % (bytes.size() / 4 + 1)) * 4;
        const int32_t extremes[] = {-1, 0, 1, 0x7FFFFFFF, INT32_MIN, 1 << 20};
        if (at + 4 <= bytes.size()) {
          const int32_t v = extremes[next() % 6];
          // Stored low byte first.
          for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF);
        }
      }
    }
    // Stop on an empty record, since the next change would take a value modulo a size of zero.
    if (bytes.empty()) break;
  }
  return bytes;
}

// A mesh holds together when every face index lies in 0 … VertexCount − 1 and each present UV
// channel has exactly one uv face per face.
void expectWhole(const KObject& mesh) {
  for (const Face& f : mesh.faces) {
    for (int32_t v : f.v) {
      ASSERT_GE(v, 0);
      ASSERT_LT(v, mesh.VertexCount());
    }
  }
  for (const auto& channel : mesh.uvChannels) {
    if (channel) {
      ASSERT_EQ(channel->uvFaceCount(), mesh.FaceCount());
    }
  }
}

TEST(DamagedRecords, MeshRecordsRefuseOrHoldTogether) {
  const std::string plain = plainRecord(tetraPositions(), tetraFaces());
  const std::string packed = packedRecord(2, 0, 1, {1, 2, 3, 4, 5}, {{0, 1, 1}, {1, 0, 0}});
  LogCapture quiet;
  uint32_t state = 1;
  for (int i = 0; i < 3000; ++i) {
    KObject mesh;
    // Odd iterations damage the plain record, even ones the packed record.
    if (mesh.LoadMeshRecord(damaged(i % 2 ? plain : packed, state))) expectWhole(mesh);
  }
}

TEST(DamagedRecords, ModelFilesRefuseOrHoldTogether) {
  ModelLayout layout;
  layout.hasUV = true;
  layout.uvBlocks = {{2, 0.5f}};
  layout.hasExtra = layout.hasCamera = true;
  layout.hasMatrixAnimation = layout.hasVertexAnimation = 1;
  layout.frameCount = 2;
  layout.lastFrame = 1;
  layout.matrixFrames = {Mat34{}, Mat34{}};
  layout.positionFrames = {tetraPositions(), tetraPositions()};
  const std::string good = modelFile(layout);
  LogCapture quiet;
  uint32_t state = 2;
  for (int i = 0; i < 3000; ++i) {
    KObject mesh;
    // The second argument cycles through −1.5, −0.5, 0.5, 1.5 and 2.5.
    if (mesh.LoadModelFile(damaged(good, state), static_cast<float>(i % 5) - 1.5f, 0)) {
      expectWhole(mesh);
    }
  }
}

}  // namespace
}  // namespace quib
