// Generated and data UV channels: the projections, paging, the operators'
// parameter handling, and channels that follow the faces.
#include <cmath>

#include "mesh/modifier_operators.h"
#include "mesh/modifier_slots.h"
#include "mesh/operators.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using namespace testing;

// One triangle with a corner at p, mapped with the given parameters.
Vec4 mapCorner(const Vec4& p, int32_t type, int32_t depth = 0, int32_t page = 0,
               int32_t flipV = 0) {
  // The other two corners sit 0.1 away in x and in y at the same z, so face 0's first corner is
  // exactly p.
  auto mesh = meshOf({p, {p.x + 0.1f, p.y, p.z, 1}, {p.x, p.y + 0.1f, p.z, 1}}, {{0, 1, 2}});
  // Normals are computed before MapUV, as in every mapping test here.
  mesh->ComputeNormals();
  mesh->MapUV(type, 1, 0, flipV, 0, depth, page, {}, {}, {1, 1, 1, 0}, {1, 1, 1, 0});
  // Channel 1 is stored at uvChannels index 0, and uv[0] is corner 0 of face 0.
  return mesh->uvChannels[0]->uv[0];
}

TEST(UVMapping, PlanarMapsThePlacementOriginToTheCentre) {
  const Vec4 t = mapCorner({0, 0, 0, 1}, 1);
  // The placement origin maps to 0.5 in all three components.
  EXPECT_FLOAT_EQ(t.x, 0.5f);
  EXPECT_FLOAT_EQ(t.y, 0.5f);
  EXPECT_FLOAT_EQ(t.z, 0.5f);
}

TEST(UVMapping, FlipVKeepsOrFlips) {
  // Unflipped, y = 0.5 maps to 0.75; flipping gives 1 − 0.75 = 0.25.
  EXPECT_FLOAT_EQ(mapCorner({0, 0.5f, 0, 1}, 1, 0, 0, 0).y, 0.75f);
  EXPECT_FLOAT_EQ(mapCorner({0, 0.5f, 0, 1}, 1, 0, 0, 1).y, 0.25f);
}

TEST(UVMapping, PagesOfTheAtlas) {
  // Depth 1: pages of half the texture, two per row; page 3 is the last.
  for (const Vec4& p : {Vec4{-1, -1, 0, 1}, Vec4{0.9f, 0.9f, 0, 1}, Vec4{5, -7, 0, 1}}) {
    // Page 3 is the second page of the second row, so even points far outside the unit square,
    // such as (5, −7), must land in the quarter [0.5, 1] × [0.5, 1].
    const Vec4 t = mapCorner(p, 1, 1, 3);
    EXPECT_GE(t.x, 0.5f);
    EXPECT_LE(t.x, 1.0f);
    EXPECT_GE(t.y, 0.5f);
    EXPECT_LE(t.y, 1.0f);
  }
}

TEST(UVMapping, DepthOutsideItsRangeStillGivesNumbers) {
  for (int32_t depth : {-3, 40, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(depth);
    for (int32_t page : {0, 7, -2}) {
      // Negative and extreme depths and pages must still produce finite coordinates.
      const Vec4 t = mapCorner({0.3f, 0.2f, 0, 1}, 1, depth, page);
      EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
    }
  }
}

TEST(UVMapping, ChannelsOutsideOneToEightAreClamped) {
  const struct {
    int32_t channel, index;
  } cases[] = {{0, 0}, {1, 0}, {8, 7}, {9, 7}, {-5, 0}, {INT32_MIN, 0}, {INT32_MAX, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    auto cube = makeCube();
    cube->ComputeNormals();
    cube->MapUV(1, c.channel, 0, 0, 0, 0, 0, {}, {}, {1, 1, 1, 0}, {1, 1, 1, 0});
    ASSERT_TRUE(cube->uvChannels[c.index]);
    // mappedChannel records the clamped index, and the channel gets one UV face for each of the
    // cube's 12 faces.
    EXPECT_EQ(cube->mappedChannel, c.index);
    EXPECT_EQ(cube->uvChannels[c.index]->uvFaceCount(), 12);
  }
}

TEST(UVMapping, SphericalTrianglesDoNotSpanTheSeam) {
  // Corners just either side of the −x direction, where atan2 jumps by 2π.
  auto mesh = meshOf({{-1, 0.05f, 0, 1}, {-1, -0.05f, 0, 1}, {-1, 0, 0.1f, 1}}, {{0, 1, 2}});
  mesh->ComputeNormals();
  mesh->MapUV(2, 1, 0, 0, 0, 0, 0, {}, {}, {1, 1, 1, 0}, {1, 1, 1, 0});
  const std::vector<Vec4>& uv = mesh->uvChannels[0]->uv;
  // A span of at most 0.5 in u means all three corners were placed on the same side of the atan2
  // jump.
  const float lo = std::min({uv[0].x, uv[1].x, uv[2].x});
  const float hi = std::max({uv[0].x, uv[1].x, uv[2].x});
  EXPECT_LE(hi - lo, 0.5f);
}

TEST(UVMapping, SphericalPolesAndCylinderAxisStayFinite) {
  for (int32_t type : {2, 3}) {
    // Vertex 0 has x = y = 0, a point where an angle around the z axis has no defined value.
    auto mesh = meshOf({{0, 0, 2, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}}, {{0, 1, 2}});
    mesh->ComputeNormals();
    mesh->MapUV(type, 1, 0, 0, 0, 0, 0, {}, {}, {1, 1, 1, 0}, {1, 1, 1, 0});
    for (const Vec4& t : mesh->uvChannels[0]->uv) {
      EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << "type " << type;
    }
  }
}

TEST(UVMapping, BoxAutoMapFillsChannelOne) {
  OperatorCall call;
  call.set(0, 0);
  // The box operator maps channel 1 itself: 12 UV faces, all inside the unit square.
  call.run(executeBox);
  KObject* box = call.mesh();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->uvChannels[0]);
  ASSERT_EQ(box->uvChannels[0]->uvFaceCount(), 12);
  for (const Vec4& t : box->uvChannels[0]->uv) {
    EXPECT_GE(t.x, 0);
    EXPECT_LE(t.x, 1);
    EXPECT_GE(t.y, 0);
    EXPECT_LE(t.y, 1);
  }
}

TEST(UVMapping, UVWScaleZeroCountsAsOne) {
  // Runs UVW on a cube with x scale sx on channel 2, stored at index 1, and returns that channel's
  // coordinates.
  const auto mapped = [](float sx) {
    OperatorCall call;
    call.addInput().append(makeCube());
    asMesh(call.inputs[0]->at(0))->ComputeNormals();
    call.set(slots::UVW::kType, 1).set(slots::UVW::kChannel, 2)
        .setVector(slots::UVW::kScale, sx, 1, 1).setVector(slots::UVW::kTile, 1, 1, 1);
    call.run(executeUVW);
    EXPECT_EQ(call.mesh()->showMapping, 1);
    return call.mesh()->uvChannels[1]->uv;
  };
  const auto zero = mapped(0), one = mapped(1);
  ASSERT_EQ(zero.size(), one.size());
  // A zero x scale gives exactly the u values of scale 1.
  for (size_t i = 0; i < zero.size(); ++i) EXPECT_FLOAT_EQ(zero[i].x, one[i].x);
}

TEST(UVMapping, NullUVReadsSixFloatsPerFaceInsideItsData) {
  Bytes blob;
  // 32 bytes are 8 floats; at 6 floats per face (three corners of u, v), face 0 is filled and face
  // 1 gets only its corner 0.
  blob.i32(8 * 4);  // one face and a third of the next
  blob.floats({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f});
  blob.floats({9, 9, 9, 9});  // beyond the byte count: not read
  OperatorCall call;
  call.addInput().append(makeCube());
  // NullUV's channel number is the index itself: 3 fills uvChannels[3], and −1, 8 and 100 below
  // are rejected.
  call.set(slots::NullUV::kChannel, 3).setText(blob);
  call.run(executeNullUV);
  const UVChannel& uv = *call.mesh()->uvChannels[3];
  ASSERT_EQ(uv.uvFaceCount(), 12);
  EXPECT_FALSE(uv.mapped);
  // Face 0's corner 2 takes floats 4 and 5, and face 1's corner 0 takes floats 6 and 7.
  EXPECT_FLOAT_EQ(uv.uv[2].x, 0.5f);
  EXPECT_FLOAT_EQ(uv.uv[3].y, 0.8f);
  EXPECT_FLOAT_EQ(uv.uv[4].x, 0);  // past the data: zeros
  EXPECT_FLOAT_EQ(uv.uv[35].y, 0);
}

TEST(UVMapping, NullUVWithoutDataOrWithABadChannelChangesNothing) {
  for (int32_t channel : {-1, 8, 100}) {
    LogCapture log;
    OperatorCall call;
    call.addInput().append(makeCube());
    // 24 bytes are one face of data, yet with a bad channel no channel is created.
    call.set(slots::NullUV::kChannel, channel).setText(Bytes().i32(24).floats({1, 1, 1, 1, 1, 1}));
    call.run(executeNullUV);
    for (const auto& c : call.mesh()->uvChannels) EXPECT_FALSE(c);
  }
  OperatorCall empty;
  empty.addInput().append(makeCube());
  // With no data set, no channel is created.
  empty.run(executeNullUV);
  for (const auto& c : empty.mesh()->uvChannels) EXPECT_FALSE(c);
}

TEST(UVMapping, DataChannelsFollowSubdivAndReductionAndMappedOnesAreRemapped) {
  auto cube = makeCube();
  cube->ComputeNormals();
  cube->uvChannels[5] = dataChannel(12);
  cube->MapUV(1, 1, 0, 0, 0, 0, 0, {}, {}, {1, 1, 1, 0}, {1, 1, 1, 0});
  // Each face splits into four: 12 faces become 48.
  cube->Subdivide(1, 0, 0);
  ASSERT_EQ(cube->FaceCount(), 48);
  const UVChannel& data = *cube->uvChannels[5];
  ASSERT_EQ(data.uvFaceCount(), 48);
  // Face 1 became faces 4 … 7: corner face 0 keeps corner 0 and takes the
  // midpoints of its two edges; the centre face holds the three midpoints.
  EXPECT_FLOAT_EQ(data.uv[4 * 3 + 0].y, 0);
  EXPECT_FLOAT_EQ(data.uv[4 * 3 + 1].y, 0.5f);
  EXPECT_FLOAT_EQ(data.uv[4 * 3 + 2].y, 1);
  EXPECT_FLOAT_EQ(data.uv[7 * 3 + 1].y, 1.5f);
  // All twelve corners of faces 4 to 7 keep x = 1, the number of the face they came from.
  for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(data.uv[4 * 3 + k].x, 1);
  EXPECT_EQ(cube->uvChannels[0]->uvFaceCount(), 48);

  // After reduction, both the data channel and the mapped channel must match the new face count.
  cube->Reduce(0.5f);
  const int32_t faces = cube->FaceCount();
  EXPECT_EQ(cube->uvChannels[5]->uvFaceCount(), faces);
  EXPECT_EQ(cube->uvChannels[0]->uvFaceCount(), faces);
  // Each surviving face carries data of one original face (x = face index).
  for (int32_t f = 0; f < faces; ++f) {
    const Vec4* t = &cube->uvChannels[5]->uv[f * 3];
    EXPECT_EQ(t[0].x, t[1].x);
    EXPECT_EQ(t[1].x, t[2].x);
  }
}

}  // namespace
}  // namespace quib
