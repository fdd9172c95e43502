// Copying shaders between objects' slots, and the eight texture slots that
// materials and shaders share.
#include <gtest/gtest.h>

#include <memory>

#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "material/kshader.h"
#include "platform/gl.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

// copyFrom carries the state, colours and attribute locations across, but the copy keeps its own
// kind. b therefore stays kShaderPlain although a holds kind 9. createShader has no maker for kind
// 7 and returns null.
TEST(KShaderCopy, CopiesEverySettingButItsKind) {
  KShader a, b;
  a.state.blendMode = 3;
  a.diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
  a.tangentAttribute = 4;
  a.kind = 9;
  b.copyFrom(a);
  EXPECT_EQ(b.state.blendMode, 3);
  EXPECT_EQ(b.diffuse[3], 0.4f);
  EXPECT_EQ(b.tangentAttribute, 4);
  EXPECT_EQ(b.kind, kShaderPlain);
  EXPECT_EQ(createShader(7), nullptr);
}

class TextureSlots : public test::GLTest {};

// Only slots whose texture holds an uploaded GL image are listed, in ascending order. empty is
// skipped, and neither slot 8 nor slot -1 appears. Passing true also drops sphere, whose
// mappingChannel is 0, leaving only slot 5.
TEST_F(TextureSlots, CollectListsSlotsWithImagesAndMappedOnesOnDemand) {
  const uint8_t texels[16] = {};
  KTexture uv, sphere, empty, outOfRange;
  uv.upload2D(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, false, true, texels, 0, false);
  sphere.upload2D(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, false, true, texels, 0, false);
  sphere.mappingChannel = 0;
  KMaterial m;
  m.setTexture(&sphere, 1);
  m.setTexture(&empty, 2);  // no GL image
  m.setTexture(&uv, 5);
  m.setTexture(&outOfRange, 8);
  m.setTexture(&outOfRange, -1);
  int32_t slots[8];
  int32_t count = 0;
  m.collectTextureSlots(slots, count, false);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(slots[0], 1);
  EXPECT_EQ(slots[1], 5);
  m.collectTextureSlots(slots, count, true);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(slots[0], 5);

  // Bound to the units of their slots while the material is applied.
  m.apply(0);
  // Slot N is bound on texture unit N: unit 5 is enabled while unit 2, whose texture has no image,
  // stays disabled.
  glActiveTexture(GL_TEXTURE5);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glActiveTexture(GL_TEXTURE2);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  m.restore();
  glActiveTexture(GL_TEXTURE5);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  // Switching back to unit 0 leaves the active unit where later tests expect it.
  glActiveTexture(GL_TEXTURE0);
}

// copyShaderInto allocates a new shader only while the slot is empty and reuses that object on
// later copies. Copying the slot's own shader onto itself changes nothing. A null source empties
// the slot.
TEST(CopyShaderInto, KeepsAShaderOfTheSourcesKindAndEmptiesForNoSource) {
  std::unique_ptr<KShader> slot;
  KShader source;
  source.programIndex = 5;
  copyShaderInto(slot, &source);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot.get(), &source);
  EXPECT_EQ(slot->programIndex, 5);

  const KShader* kept = slot.get();
  source.programIndex = 6;
  copyShaderInto(slot, &source);
  EXPECT_EQ(slot.get(), kept);
  EXPECT_EQ(slot->programIndex, 6);

  copyShaderInto(slot, slot.get());  // onto itself: nothing changes
  EXPECT_EQ(slot.get(), kept);

  copyShaderInto(slot, nullptr);
  EXPECT_EQ(slot, nullptr);
}

// A source whose kind has no maker leaves the slot empty, not holding a shader of the previous
// kind.
TEST(CopyShaderInto, ASourceOfAKindWithoutMakerEmptiesTheSlot) {
  std::unique_ptr<KShader> slot = createShader(kShaderPlain);
  KShader source;
  source.kind = 7;
  copyShaderInto(slot, &source);
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
}  // namespace quib
