// GL texture storage takes from the memory budget by its size and gives it
// back when freed; past the budget an upload or a render pass is refused
// with one line naming the node.
#include <memory>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/memory_budget.h"
#include "engine/node.h"
#include "gpu/gpu_state.h"
#include "texture_test_support.h"

namespace quib {
namespace {

constexpr int64_t kKiB = 1024;

class TextureBudget : public test::TextureTest {
 protected:
  void SetUp() override {
    test::TextureTest::SetUp();
    setLogSink([this](const char* text) { lines.emplace_back(text); });
    node.label = "big texture";
    executionContext().node = &node;
    before = memoryBudget().used();
  }
  void TearDown() override {
    memoryBudget().setLimit(MemoryBudget::kUnlimited);
    executionContext().node = nullptr;
    setLogSink({});
    test::TextureTest::TearDown();
  }
  int64_t held() const { return memoryBudget().used() - before; }
  void limitTo(int64_t more) { memoryBudget().setLimit(before + more); }

  OperatorNode node;
  std::vector<std::string> lines;
  int64_t before = 0;
  std::vector<uint8_t> bytes = std::vector<uint8_t>(256 * 256 * 4, 200);
};

// The image kept for the next upload of its shape still holds its bytes,
// and the rewrite that takes it holds nothing more; an upload of another
// shape that would not fit beside it lets it go rather than be refused.
TEST_F(TextureBudget, ASpareImageHoldsItsBytesAndGivesWayToAnotherShape) {
  SpareTextureScope frame;
  auto first = std::make_unique<KTexture>();
  first->upload2D(256, 256, GL_RGBA, GL_UNSIGNED_BYTE, false, true, bytes.data(), 0, false);
  first.reset();
  EXPECT_EQ(held(), 256 * kKiB);
  KTexture again;
  again.upload2D(256, 256, GL_RGBA, GL_UNSIGNED_BYTE, false, true, bytes.data(), 0, false);
  EXPECT_EQ(held(), 256 * kKiB);
  again.upload2D(128, 128, GL_RGBA, GL_UNSIGNED_BYTE, false, true, bytes.data(), 0, false);
  EXPECT_EQ(held(), 256 * kKiB + 64 * kKiB);  // the 256 x 256 image it let go of waits

  limitTo(64 * kKiB + 200 * kKiB);  // another 128 x 128 fits, but not beside the spare
  KTexture other;
  other.upload2D(128, 128, GL_RGBA, GL_UNSIGNED_BYTE, false, true, bytes.data(), 0, false);
  EXPECT_NE(other.glName(), 0u);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(held(), 2 * 64 * kKiB);
}

TEST_F(TextureBudget, UploadsHoldTheirStoredBytesUntilTheImageGoes) {
  struct Case {
    GLenum format;
    bool mipmap;
    int64_t expected;  // at 256 x 256
    int64_t components;
  };
  const Case cases[] = {
      {GL_RGBA, false, 256 * kKiB, 4},
      {GL_RGBA, true, 256 * kKiB + 256 * kKiB / 3, 4},
      {GL_LUMINANCE, false, 64 * kKiB, 1},
  };
  for (const Case& c : cases) {
    KTexture t;
    t.upload2D(256, 256, c.format, GL_UNSIGNED_BYTE, c.mipmap, true, bytes.data(), 0, false);
    EXPECT_EQ(held(), c.expected) << "format 0x" << std::hex << c.format;
    // A new upload replaces the image and what it held.
    t.upload2D(128, 128, c.format, GL_UNSIGNED_BYTE, false, true, bytes.data(), 0, false);
    EXPECT_EQ(held(), 128 * 128 * c.components) << "format 0x" << std::hex << c.format;
    t.releaseImage();
    EXPECT_EQ(held(), 0);
  }
  {
    KTexture cube;
    void* faces[6];
    for (void*& f : faces) f = bytes.data();
    cube.uploadCube(64, GL_RGBA, GL_UNSIGNED_BYTE, false, true, faces, 0);
    EXPECT_EQ(held(), 6 * 16 * kKiB);
  }
  EXPECT_EQ(held(), 0) << "destruction gives the bytes back";
  EXPECT_TRUE(lines.empty());
}

TEST_F(TextureBudget, AnUploadPastTheLimitIsRefusedWithALineNamingTheNode) {
  limitTo(300 * kKiB);
  KTexture t;
  t.upload2D(256, 256, GL_RGBA, GL_UNSIGNED_BYTE, false, true, bytes.data(), 0, false);
  ASSERT_TRUE(t.hasImage);
  const GLuint kept = t.glName();
  t.upload2D(256, 256, GL_RGBA, GL_UNSIGNED_BYTE, true, true, bytes.data(), 0, false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Texture upload of node \"big texture\" refused"), std::string::npos)
      << lines[0];
  EXPECT_EQ(t.glName(), kept) << "nothing was uploaded";
  EXPECT_EQ(held(), 256 * kKiB);

  KTexture cube;
  void* faces[6];
  for (void*& f : faces) f = bytes.data();
  cube.uploadCube(64, GL_RGBA, GL_UNSIGNED_BYTE, false, true, faces, 0);
  EXPECT_FALSE(cube.hasImage);
  EXPECT_EQ(cube.glName(), 0u);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("Cube map upload of node \"big texture\""), std::string::npos);
  EXPECT_EQ(held(), 256 * kKiB);
}

TEST_F(TextureBudget, ARenderPassPastTheLimitIsSkippedAndFreesItsStorage) {
  KTexture t;
  ASSERT_TRUE(t.beginRender(64, 64, false, true, 0, false, true));
  t.endRender();
  const int64_t small = held();
  EXPECT_GE(small, 64 * 64 * 4);

  limitTo(small);
  EXPECT_FALSE(t.beginRender(512, 512, false, true, 0, false, true));
  ASSERT_EQ(lines.size(), 1u) << "one line, not one per surface or per frame: " << lines.back();
  EXPECT_NE(lines[0].find("Render target of node \"big texture\" refused"), std::string::npos)
      << lines[0];
  EXPECT_LE(held(), small) << "the refused surface holds nothing";
  EXPECT_FALSE(t.beginRender(512, 512, false, true, 0, false, true));
  EXPECT_EQ(lines.size(), 1u);

  memoryBudget().setLimit(MemoryBudget::kUnlimited);
  ASSERT_TRUE(t.beginRender(512, 512, false, true, 0, true, true));
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  t.endRender();
  EXPECT_GE(held(), 512 * 512 * 4);
  EXPECT_EQ(test::read2D(t).at(300, 300), (test::Texel{0, 255, 0, 255}));
  t.releaseImage();
  t.renderTarget.reset();
  EXPECT_EQ(held(), 0);
}

}  // namespace
}  // namespace quib
