// The NullObj mesh record: plain and packed positions, and every refusal.
#include <climits>
#include <functional>

#include "mesh/kobject.h"
#include "record_builders.h"

namespace quib {
namespace {

using namespace testing;

// A tetrahedron record moved 5 along z: vertices get w = 1, faces keep smooth groups, tags and
// three corners, and the world bound is the local top z of 1 plus 5, giving 6.
TEST(MeshRecord, PlainPositionsFacesAndMatrix) {
  const Mat34 m = translationMatrix({0, 0, 5});
  KObject mesh;
  ASSERT_TRUE(mesh.LoadMeshRecord(plainRecord(tetraPositions(), tetraFaces(), m)));
  ASSERT_EQ(mesh.VertexCount(), 4);
  ASSERT_EQ(mesh.FaceCount(), 4);
  EXPECT_EQ(mesh.vertices[3].position.z, 1);
  EXPECT_EQ(mesh.vertices[3].position.w, 1);
  EXPECT_EQ(mesh.faces[3].v[2], 3);
  EXPECT_EQ(mesh.faces[2].smoothGroups, 4);
  EXPECT_EQ(mesh.faces[1].faceTag, 11);
  EXPECT_EQ(mesh.faces[0].cornerCount, 3);
  EXPECT_EQ(mesh.transform.world.t.z, 5);
  EXPECT_EQ(mesh.bounds.worldMax.z, 6);
  EXPECT_TRUE(mesh.CheckConsistency());
}

// Eight deltas for three vertices (3 · 3 − 1) select the packed form. Trace: y0 = 2·0.5 + 1 = 2,
// z0 = −4·0.5 + 2 = 0, x1 = 6·0.5 + 0 = 3, and so on up to z2 = −20·0.5 + 8 = −2.
TEST(MeshRecord, PackedPositionsAccumulateScaledDeltas) {
  // value[0] = 1; value[i] = delta[i − 1] × 0.5 + value[i − 1]; x0 y0 z0 x1 …
  const std::vector<int16_t> deltas = {2, -4, 6, 0, 2, -2, 10, -20};
  KObject mesh;
  ASSERT_TRUE(mesh.LoadMeshRecord(packedRecord(3, 1, 0.5f, deltas, {{0, 1, 2}})));
  ASSERT_EQ(mesh.VertexCount(), 3);
  const float expected[9] = {1, 2, 0, 3, 3, 4, 3, 8, -2};
  for (int i = 0; i < 9; ++i) {
    const Vec4& p = mesh.vertices[i / 3].position;
    EXPECT_EQ(i % 3 == 0 ? p.x : i % 3 == 1 ? p.y : p.z, expected[i]) << i;
  }
}

// A delta count of 7 is not 3 · 4 − 1 = 11, so the same bytes still read as plain positions.
TEST(MeshRecord, AnyOtherDeltaCountReadsPlainFloats) {
  Bytes record = plainRecord(tetraPositions(), tetraFaces());
  record.patch(kRecordDeltaCount, 7);
  KObject mesh;
  ASSERT_TRUE(mesh.LoadMeshRecord(record));
  EXPECT_EQ(mesh.vertices[1].position.x, 1);
}

// Pairs a readable name, used to build the test name, with a builder that makes the malformed
// record only when the test runs.
struct Refusal {
  const char* name;
  std::function<std::string()> record;
};

class MeshRecordRefusal : public ::testing::TestWithParam<Refusal> {};

// Every malformed record must make the load return false, leave no vertices or faces, and write
// exactly one log line.
TEST_P(MeshRecordRefusal, LeavesAnEmptyMeshAndOneLogLine) {
  LogCapture log;
  KObject mesh;
  EXPECT_FALSE(mesh.LoadMeshRecord(GetParam().record()));
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_EQ(mesh.FaceCount(), 0);
  EXPECT_EQ(log.lines.size(), 1u);
}

// The well-formed tetrahedron record that most refusal cases start from and then patch.
Bytes tetra() { return plainRecord(tetraPositions(), tetraFaces()); }

INSTANTIATE_TEST_SUITE_P(
    Malformed, MeshRecordRefusal,
    ::testing::Values(
        Refusal{"empty", [] { return std::string(); }},
        Refusal{"short", [] { return tetra().str().substr(0, 135); }},
        Refusal{"negative vertices", [] { return tetra().patch(kRecordVertexCount, -1).str(); }},
        Refusal{"negative faces", [] { return tetra().patch(kRecordFaceCount, -4).str(); }},
        Refusal{"vertices past the end",
                [] { return tetra().patch(kRecordVertexCount, 1000000).str(); }},
        Refusal{"huge vertex count", [] {
                  // 3 × INT_MAX − 1 wraps to this in 32 bits; it must not select the packed form.
                  return tetra().patch(kRecordVertexCount, INT_MAX).patch(kRecordDeltaCount, 2147483644).str();
                }},
        Refusal{"faces past the end", [] { return tetra().patch(kRecordFaceCount, 9).str(); }},
        Refusal{"index too large", [] {
                  // Index 4 is one past the last of the four vertices.
                  return plainRecord(tetraPositions(), {{0, 1, 4}}).str();
                }},
        Refusal{"negative index", [] {
                  return plainRecord(tetraPositions(), {{0, -1, 2}}).str();
                }},
        Refusal{"packed without vertices", [] {
                  // vertexCount 0 makes deltaCount −1 the packed form.
                  return packedRecord(0, 1, 1, {}, {}).patch(kRecordDeltaCount, -1).str();
                }},
        Refusal{"packed deltas past the end", [] {
                  // A hundred vertices need 3 · 100 − 1 = 299 deltas for the packed form, but the
                  // record holds none.
                  return packedRecord(100, 1, 1, {}, {}).patch(kRecordDeltaCount, 299).str();
                }},
        Refusal{"packed faces past the end", [] {
                  // One packed vertex with no faces written, but the face count is patched to 3.
                  return packedRecord(1, 0, 1, {0, 0}, {}).patch(kRecordFaceCount, 3).str();
                }}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // '_'.
      std::string n = info.param.name;
      for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

}  // namespace
}  // namespace quib
