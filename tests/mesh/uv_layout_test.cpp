// The UV layout drawn headless: filled faces in white with red outlines on
// black, read back into a bitmap; the "UV" generator around it.
#include "bitmap/bitmap.h"
#include "mesh/modifier_operators.h"
#include "mesh/modifier_slots.h"
#include "mesh_fixtures.h"
#include "platform/gl.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

using namespace testing;

class UVLayout : public test::GLTest {};

// One face whose coordinates cover the lower-left half of texture space:
// (0, 0), (1, 0), (0, 1).
std::unique_ptr<KObject> halfCovered() {
  auto mesh = makeGrid(1, 1);
  auto channel = std::make_unique<UVChannel>();
  channel->uv = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  mesh->uvChannels[0] = std::move(channel);
  return mesh;
}

// The read-back starts at the bottom row, where v is 1: row = (1 − v)·side.
const float* texel(const std::vector<float>& out, int side, float u, float v) {
  const int x = static_cast<int>(u * side), y = static_cast<int>((1 - v) * side);
  return &out[(static_cast<size_t>(y) * side + x) * 4];
}

TEST_F(UVLayout, FacesAreWhiteOnBlack) {
  constexpr int kSide = 32;
  auto mesh = halfCovered();
  std::vector<float> out(kSide * kSide * 4, 0.5f);
  mesh->DrawUVLayout(1, kSide, out.data());
  const float* inside = texel(out, kSide, 0.2f, 0.2f);
  const float* outside = texel(out, kSide, 0.8f, 0.8f);
  EXPECT_NEAR(inside[0], 1, 0.01f);
  EXPECT_NEAR(inside[1], 1, 0.01f);
  EXPECT_NEAR(outside[0], 0, 0.01f);
  EXPECT_NEAR(outside[1], 0, 0.01f);
  EXPECT_NEAR(outside[3], 1, 0.01f);
  // The outline is red: along the diagonal edge u + v = 1 some texel is.
  int red = 0;
  for (int i = 2; i < kSide - 2; ++i) {
    for (int d = -1; d <= 1; ++d) {
      const float* t = texel(out, kSide, (i + 0.5f) / kSide, 1 - (i + 0.5f + d) / kSide);
      red += t[0] > 0.9f && t[1] < 0.1f ? 1 : 0;
    }
  }
  EXPECT_GT(red, kSide / 2);
}

TEST_F(UVLayout, ChannelsThatDoNotExistDrawNothing) {
  auto mesh = halfCovered();
  std::vector<float> out(16 * 16 * 4, 0.5f);
  for (int32_t channel : {0, 2, 9, -1}) {
    mesh->DrawUVLayout(channel, 16, out.data());
    EXPECT_FLOAT_EQ(out[0], 0.5f) << channel;
  }
}

TEST_F(UVLayout, TheGeneratorDrawsItsOneInput) {
  Bitmap bitmap;
  OperatorCall call;
  call.addInput().append(halfCovered());
  call.set(slots::UVLayout::kSize, 1).set(slots::UVLayout::kChannel, 1);
  call.run([](ExecutionContext&) {});
  call.context.bitmapOutput = &bitmap;
  executeUVLayout(call.context);
  ASSERT_EQ(bitmap.side, 32);
  EXPECT_NEAR(bitmap.pixel(6, 25)[0], 1, 0.01f);  // u 0.2, v 0.2
  EXPECT_NEAR(bitmap.pixel(25, 6)[0], 0, 0.01f);

  // Two inputs: the bitmap is left as it was.
  call.context.inputCount = 2;
  bitmap.pixel(25, 6)[0] = 0.25f;
  executeUVLayout(call.context);
  EXPECT_FLOAT_EQ(bitmap.pixel(25, 6)[0], 0.25f);
}

TEST_F(UVLayout, TheMappingGizmoDrawsEveryShapeCleanly) {
  for (int32_t type : {1, 2, 3, 0}) {
    auto cube = makeCube();
    cube->ComputeNormals();
    cube->MapUV(type, 1, 0, 0, 0, 0, 0, {1, 0, 0, 0}, {0, 0, 30, 0}, {0.5f, 0, 1, 0}, {1, 1, 1, 0});
    cube->DrawMappingGizmo();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "type " << type;
  }
  KObject unmapped;
  unmapped.DrawMappingGizmo();  // no channel: nothing
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace quib
