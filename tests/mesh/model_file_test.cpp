// The Load F3D model file: geometry, corner normals, UV blocks, animation
// frames, and every refusal.
#include <climits>
#include <cmath>
#include <functional>

#include "mesh/kobject.h"
#include "record_builders.h"

namespace quib {
namespace {

using namespace testing;

// UV blocks pair a channel with a value: channel 3 gets 0.25 and channel 0 gets 0.75, and the
// other channels stay empty. The camera and extra blocks are present so that they are parsed and
// skipped.
TEST(ModelFile, StaticModelWithNormalsAndUV) {
  ModelLayout layout;
  layout.matrix = translationMatrix({1, 2, 3});
  layout.hasUV = true;
  layout.uvBlocks = {{3, 0.25f}, {0, 0.75f}};
  layout.hasExtra = layout.hasCamera = true;
  KObject mesh;
  // The last two arguments, frame parameter and raw bits, are both zero because this model has no
  // animation.
  ASSERT_TRUE(mesh.LoadModelFile(modelFile(layout), 0, 0));
  ASSERT_EQ(mesh.VertexCount(), 4);
  ASSERT_EQ(mesh.FaceCount(), 4);
  EXPECT_EQ(mesh.faces[2].cornerNormal[1].z, 7);  // corner normals come from the file
  EXPECT_EQ(mesh.faces[2].normal.x, 0);           // face normals are not computed
  EXPECT_EQ(mesh.faces[3].faceTag, 13);
  ASSERT_TRUE(mesh.uvChannels[3]);
  ASSERT_TRUE(mesh.uvChannels[0]);
  EXPECT_FALSE(mesh.uvChannels[1]);
  EXPECT_EQ(mesh.uvChannels[3]->uvFaceCount(), 4);
  const Vec4 corner = mesh.uvChannels[3]->uv[2 * 3 + 1];
  EXPECT_EQ(corner.x, 0.25f);
  EXPECT_EQ(corner.y, 1);
  EXPECT_EQ(corner.z, 2);
  EXPECT_EQ(mesh.uvChannels[0]->uv[0].x, 0.75f);
  EXPECT_EQ(mesh.uvChannels[3]->type, 0);
  EXPECT_EQ(mesh.uvChannels[3]->tile.x, 1);
  EXPECT_EQ(mesh.transform.world.t.y, 2);
  EXPECT_EQ(mesh.useDisplayList, 1);
  EXPECT_EQ(mesh.bounds.localMax.z, 1);
}

Mat34 atX(float x) { return translationMatrix({x, 0, 0}); }

// Three matrix frames at x 0, 10 and 20, with the object matrix at x −100, so a fall-back to the
// object matrix shows as −100.
ModelLayout matrixAnimation() {
  ModelLayout layout;
  layout.hasMatrixAnimation = 1;
  layout.frameCount = 3;
  layout.firstFrame = 0;
  layout.lastFrame = 2;
  layout.matrix = atX(-100);
  layout.matrixFrames = {atX(0), atX(10), atX(20)};
  return layout;
}

// One row: the frame parameter, the raw bits argument, and the x translation expected.
struct FrameCase {
  float param;
  uint32_t bits;
  float x;
};

class MatrixAnimation : public ::testing::TestWithParam<FrameCase> {};

TEST_P(MatrixAnimation, PicksAndBlendsFrames) {
  KObject mesh;
  ASSERT_TRUE(mesh.LoadModelFile(modelFile(matrixAnimation()), GetParam().param, GetParam().bits));
  EXPECT_FLOAT_EQ(mesh.transform.world.t.x, GetParam().x);
}

// Traces: 0.5 blends frames 0 and 1 to 5; 1.25 gives 10 + 0.25 · 10 = 12.5; 7 holds at the last
// frame, 20; with bits 1 the result is frame 1's 10 rather than the blend 5; NaN yields frame 0's
// 0.
INSTANTIATE_TEST_SUITE_P(Frames, MatrixAnimation,
                         ::testing::Values(FrameCase{0, 0, 0}, FrameCase{0.5f, 0, 5},
                                           FrameCase{1.25f, 0, 12.5f}, FrameCase{2, 0, 20},
                                           FrameCase{7, 0, 20},      // beyond the last frame
                                           FrameCase{-1, 0, -100},   // below the first: the object matrix
                                           FrameCase{0.5f, 1, 10},   // the raw bits win
                                           FrameCase{NAN, 0, 0}));

// Frame counts and ranges that disagree with the stored matrices must still give a translation
// taken from the stored frames.
TEST(ModelFile, FrameRangesDisagreeingWithTheFrameCountStayInside) {
  ModelLayout layout = matrixAnimation();
  layout.frameCount = 1;  // f = 1.5 gives i = 0 and a blend of 1.5, held at 1
  KObject mesh;
  ASSERT_TRUE(mesh.LoadModelFile(modelFile(layout), 1.5f, 0));
  EXPECT_FLOAT_EQ(mesh.transform.world.t.x, 10);

  // At frame 2 the result is the last stored matrix, 20, even though the count claims 1000 frames.
  layout.frameCount = 1000;  // frame 5 lies past the stored frames
  layout.firstFrame = 0;
  layout.lastFrame = 2;
  ASSERT_TRUE(mesh.LoadModelFile(modelFile(layout), 2, 0));
  EXPECT_FLOAT_EQ(mesh.transform.world.t.x, 20);

  // Only the range is checked here: the result must lie between the first and last stored
  // translations.
  layout.frameCount = 3;
  layout.firstFrame = 5;  // frames 5 … 7, while i runs over 0 … 2
  layout.lastFrame = 7;
  ASSERT_TRUE(mesh.LoadModelFile(modelFile(layout), 6, 0));
  EXPECT_GE(mesh.transform.world.t.x, 0);
  EXPECT_LE(mesh.transform.world.t.x, 20);
}

// The second position frame is the first moved up 4 in z. At 0.25, vertex 3 goes from z 1 to 1 +
// 0.25 · 4 = 2. Vertex animation turns the display list off, while the static model turns it on.
TEST(ModelFile, VertexAnimationReplacesPositions) {
  ModelLayout layout;
  layout.hasVertexAnimation = 1;
  layout.frameCount = 2;
  layout.lastFrame = 1;
  std::vector<Vec4> moved = tetraPositions();
  for (Vec4& p : moved) p.z += 4;
  layout.positionFrames = {tetraPositions(), moved};
  KObject mesh;
  ASSERT_TRUE(mesh.LoadModelFile(modelFile(layout), 0.25f, 0));
  EXPECT_EQ(mesh.useDisplayList, 0);
  EXPECT_FLOAT_EQ(mesh.vertices[3].position.z, 2);
  EXPECT_EQ(mesh.vertices[3].position.w, 1);
  // Parameter 30 lies past the last frame and holds there: vertex 0 rises from 0 to 4, and the
  // local top rises from 1 to 5.
  ASSERT_TRUE(mesh.LoadModelFile(modelFile(layout), 30, 0));
  EXPECT_FLOAT_EQ(mesh.vertices[0].position.z, 4);
  EXPECT_FLOAT_EQ(mesh.bounds.localMax.z, 5);
}

struct Refusal {
  const char* name;
  std::function<std::string()> file;
};

class ModelFileRefusal : public ::testing::TestWithParam<Refusal> {};

// A refused file must leave no vertices, no faces and no UV channel, with exactly one log line.
TEST_P(ModelFileRefusal, LeavesAnEmptyMeshAndOneLogLine) {
  LogCapture log;
  KObject mesh;
  EXPECT_FALSE(mesh.LoadModelFile(GetParam().file(), 0, 0));
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_EQ(mesh.FaceCount(), 0);
  for (const auto& channel : mesh.uvChannels) EXPECT_FALSE(channel);
  EXPECT_EQ(log.lines.size(), 1u);
}

// Byte offsets of the vertex and face counts in the file that modelFile builds from a default
// layout; Bytes::patch overwrites the int32 at each.
constexpr size_t kVertexCount = 84, kFaceCount = 88;

// Builds the file from a default layout after `change` adjusts it.
std::string with(const std::function<void(ModelLayout&)>& change) {
  ModelLayout layout;
  change(layout);
  return modelFile(layout);
}

// Drops the last `cut` bytes of the file, leaving the block at the end incomplete.
std::string truncated(const ModelLayout& layout, size_t cut) {
  std::string bytes = modelFile(layout);
  return bytes.substr(0, bytes.size() - cut);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, ModelFileRefusal,
    ::testing::Values(
        Refusal{"short", [] { return modelFile(ModelLayout{}).str().substr(0, 100); }},
        Refusal{"negative vertices", [] { return modelFile(ModelLayout{}).patch(kVertexCount, -3).str(); }},
        Refusal{"negative faces", [] { return modelFile(ModelLayout{}).patch(kFaceCount, -1).str(); }},
        Refusal{"vertices past the end",
                [] { return modelFile(ModelLayout{}).patch(kVertexCount, INT_MAX).str(); }},
        Refusal{"faces past the end",
                [] { return modelFile(ModelLayout{}).patch(kFaceCount, 100000).str(); }},
        Refusal{"index out of range", [] { return with([](ModelLayout& s) { s.faces[1].v2 = 4; }); }},
        Refusal{"normals cut short", [] {
                  // The normals are left out, and the 40 zero bytes appended are not enough to
                  // take their place.
                  ModelLayout s;
                  s.writeNormals = false;
                  return modelFile(s).str() + std::string(40, '\0');
                }},
        Refusal{"flags missing", [] { return truncated(ModelLayout{}, 4); }},
        Refusal{"negative UV channel count", [] {
                  // The comma operator runs both assignments inside the one expression statement.
                  return with([](ModelLayout& s) { s.hasUV = true, s.uvChannelCountOverride = -2; });
                }},
        Refusal{"UV channel 8", [] {
                  // Channel 8 and channel −1 are both outside the channels the mesh holds, which
                  // the loader must refuse rather than index.
                  return with([](ModelLayout& s) { s.hasUV = true, s.uvBlocks = {{8, 0}}; });
                }},
        Refusal{"UV channel -1", [] {
                  return with([](ModelLayout& s) { s.hasUV = true, s.uvBlocks = {{-1, 0}}; });
                }},
        Refusal{"UV blocks past the end", [] {
                  // Declares 5000 UV blocks, far more than the file's bytes can hold.
                  return with([](ModelLayout& s) { s.hasUV = true, s.uvChannelCountOverride = 5000; });
                }},
        Refusal{"extra block missing", [] {
                  ModelLayout s;
                  s.hasExtra = true;
                  return truncated(s, 8 + 40 - 20);
                }},
        Refusal{"camera block missing", [] {
                  ModelLayout s;
                  s.hasCamera = true;
                  return truncated(s, 10);
                }},
        Refusal{"frames run backwards", [] {
                  // A first frame after the last frame is refused.
                  ModelLayout s = matrixAnimation();
                  s.firstFrame = 3;
                  s.lastFrame = 1;
                  return modelFile(s).str();
                }},
        Refusal{"matrix frames cut short", [] { return truncated(matrixAnimation(), 4); }},
        Refusal{"frame range of 2^32", [] {
                  // The range INT_MIN … INT_MAX spans 2^32 frames, which must be refused rather
                  // than wrapped to a small count.
                  ModelLayout s = matrixAnimation();
                  s.firstFrame = INT_MIN;
                  s.lastFrame = INT_MAX;
                  return modelFile(s).str();
                }},
        Refusal{"position frames cut short", [] {
                  // Two position frames are written and the last 12 bytes, three floats, are then
                  // cut off.
                  ModelLayout s;
                  s.hasVertexAnimation = 1;
                  s.frameCount = 2;
                  s.lastFrame = 1;
                  s.positionFrames = {tetraPositions(), tetraPositions()};
                  return truncated(s, 12);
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
