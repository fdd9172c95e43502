// "Material" and "Set Material" on object lists, and the texture slots.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "material/assign.h"
#include "material/kmaterial.h"
#include "material/kshader.h"
#include "material/operators.h"
#include "material/slot_hooks.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

// The Material class's slots with its catalog reference values.
std::vector<uint32_t> materialValues() {
  // The tests index these by slot: index 1 holds the diffuse colour and index 4 the transparency.
  return {0x00000000, 0x00AAAAAA, 0x00FFFFFF, 32, 0, 2, 0, 1, 1, 1, 0, 0, 0};
}

// Each mesh is a single triangle over three vertices, and the list owns the meshes.
std::unique_ptr<ObjectList> listOf(int meshes) {
  auto list = std::make_unique<ObjectList>();
  for (int i = 0; i < meshes; ++i) {
    auto mesh = std::make_unique<KObject>();
    mesh->vertices.resize(3);
    Face f;
    f.cornerCount = 3;
    f.v[0] = 0, f.v[1] = 1, f.v[2] = 2;
    mesh->faces.push_back(f);
    list->append(std::move(mesh));
  }
  return list;
}

class MaterialOperators : public ::testing::Test {
 protected:
  void SetUp() override { installMaterialSlotHooks(); }
  void TearDown() override { setLogSink({}); }

  // Inputs are rebuilt on every run, so a test may change values, inputs or textures between runs;
  // the output is the same member list each time.
  void run(void (*execute)(ExecutionContext&)) {
    // Clearing first keeps inputs from a previous run from piling up in the context.
    context.clearInputs();
    context.currentValues = values.data();
    for (ObjectList* list : inputs) context.objectListInputs.push_back(list);
    for (KTexture* t : textures) context.textureInputs.push_back(t);
    context.objectListOutput = &output;
    execute(context);
  }
  // Dereferences the material without a check, so tests assert the count or the material's
  // presence first.
  const KMaterial& materialOf(int i) { return *output.at(i)->material.get(); }

  ExecutionContext context;
  std::vector<uint32_t> values = materialValues();
  std::vector<ObjectList*> inputs;
  std::vector<KTexture*> textures;
  ObjectList output;
};

TEST_F(MaterialOperators, ParametersBecomeTheMaterialOfEveryObject) {
  auto input = listOf(3);
  inputs = {input.get()};
  // Colours read as 0xAARRGGBB: 0xFF102030 gives ambient red 0x10 and blue 0x30. Transparency 51
  // gives diffuse alpha (255 - 51) / 255 = 204/255, and the threshold 128 becomes 128/255.
  values = {0xFF102030, 0x80FF8000, 0x00FFFFFF, 64, 51, 1, 6, 0, 0, 2, 1, 2, 128};
  run(executeMaterial);
  ASSERT_EQ(output.count(), 3);
  const KMaterial& m = materialOf(1);
  EXPECT_FLOAT_EQ(m.ambient[0], 0x10 / 255.0f);
  EXPECT_FLOAT_EQ(m.ambient[2], 0x30 / 255.0f);
  EXPECT_FLOAT_EQ(m.diffuse[0], 1.0f);
  EXPECT_FLOAT_EQ(m.diffuse[1], 0x80 / 255.0f);
  EXPECT_FLOAT_EQ(m.diffuse[3], 204 / 255.0f);  // from Transparency, not the colour's alpha
  EXPECT_EQ(m.specularExponent, 64);
  EXPECT_EQ(m.lightMode, 1);
  EXPECT_EQ(m.state.blendMode, 6);
  EXPECT_FALSE(m.state.depthTest);
  EXPECT_FALSE(m.state.depthWrite);
  EXPECT_EQ(m.state.cullMode, 2);
  EXPECT_TRUE(m.state.wireframe);
  EXPECT_EQ(m.state.alphaTest, 2);
  EXPECT_FLOAT_EQ(m.state.alphaThreshold, 128 / 255.0f);
  EXPECT_NE(output.at(0)->material.get(), output.at(1)->material.get());  // own copies
}

TEST_F(MaterialOperators, TransparencyAloneSetsTheDiffuseAlpha) {
  auto input = listOf(1);
  inputs = {input.get()};
  // The diffuse alpha byte is 0x00 in one case and 0xFF in the other; transparency 255 must give
  // alpha 0 and transparency 0 must give 1 in both.
  for (uint32_t diffuse : {0x00FFFFFFu, 0xFFFFFFFFu}) {
    values[1] = diffuse;
    values[4] = 255;
    run(executeMaterial);
    EXPECT_EQ(materialOf(0).diffuse[3], 0.0f);
    values[4] = 0;
    run(executeMaterial);
    EXPECT_EQ(materialOf(0).diffuse[3], 1.0f);
  }
}

TEST_F(MaterialOperators, TexturesFillTheSlotsInInputOrderUpToEight) {
  auto input = listOf(1);
  inputs = {input.get()};
  std::vector<std::unique_ptr<KTexture>> owned;
  // Nine texture inputs for eight slots; the check is that the first eight land in slots 0 to 7 in
  // input order.
  for (int i = 0; i < 9; ++i) {
    owned.push_back(std::make_unique<KTexture>());
    textures.push_back(owned.back().get());
  }
  run(executeMaterial);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(materialOf(0).textures[i], owned[i].get()) << i;
}

TEST_F(MaterialOperators, WrongInputCountsLeaveTheOutputAlone) {
  auto a = listOf(2), b = listOf(2);
  // Both no list and two lists are the wrong count for Material, and neither may write any output.
  for (const std::vector<ObjectList*>& in : {std::vector<ObjectList*>{}, {a.get(), b.get()}}) {
    inputs = in;
    run(executeMaterial);
    EXPECT_EQ(output.count(), 0);
  }
}

TEST_F(MaterialOperators, SetMaterialCopiesTheFirstObjectOfTheSecondList) {
  auto first = listOf(2), second = listOf(2);
  // The first object of the second list is the source, and these distinct values show what was
  // copied.
  second->at(0)->material.reset(new KMaterial());
  second->at(0)->material->lightMode = 0;
  second->at(0)->material->state.blendMode = 9;
  second->at(1)->material.reset(new KMaterial());  // not the source
  inputs = {first.get(), second.get()};
  run(executeSetMaterial);
  ASSERT_EQ(output.count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(materialOf(i).state.blendMode, 9);
    EXPECT_EQ(materialOf(i).lightMode, 0);
  }
}

// When the source has a shader, each target gets a shader of the same kind with the source's
// settings, and materials the targets already had stay as they were: object 0 keeps exponent 77
// and object 1 still has none.
TEST_F(MaterialOperators, SetMaterialWithAShaderOnlyKeepsTheCopiedMaterials) {
  auto first = listOf(2), second = listOf(1);
  first->at(0)->material.reset(new KMaterial());
  first->at(0)->material->specularExponent = 77;
  second->at(0)->shader.reset(createShader(kShaderPlain));
  second->at(0)->shader->tangentChannel = 3;
  inputs = {first.get(), second.get()};
  run(executeSetMaterial);
  ASSERT_EQ(output.count(), 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(output.at(i)->shader) << i;
    EXPECT_EQ(output.at(i)->shader->tangentChannel, 3);
    EXPECT_EQ(output.at(i)->shader->kind, kShaderPlain);
  }
  ASSERT_TRUE(output.at(0)->material);
  EXPECT_EQ(materialOf(0).specularExponent, 77);
  EXPECT_FALSE(output.at(1)->material);
}

TEST_F(MaterialOperators, SetMaterialWithoutASourceDoesNothing) {
  std::vector<std::string> logged;
  setLogSink([&logged](const char* text) { logged.emplace_back(text); });
  auto first = listOf(2), empty = listOf(0), bare = listOf(1);
  inputs = {first.get(), empty.get()};
  run(executeSetMaterial);  // an empty second list
  EXPECT_EQ(output.count(), 0);
  // Only the empty-list case is checked for its log line.
  EXPECT_EQ(logged.size(), 1u);
  inputs = {first.get(), bare.get()};
  run(executeSetMaterial);  // a source with neither material nor shader
  EXPECT_EQ(output.count(), 0);
  inputs = {first.get()};
  run(executeSetMaterial);
  EXPECT_EQ(output.count(), 0);
}

TEST(AssignShader, KeepsAShaderOfTheSameKindAndCopiesIntoIt) {
  installMaterialSlotHooks();
  auto list = listOf(1);
  KShader source;
  source.programIndex = 5;
  assignShader(*list, source);
  KShader* first = list->at(0)->shader.get();
  ASSERT_NE(first, nullptr);
  source.programIndex = 6;
  assignShader(*list, source);
  // A second assignment of the same kind keeps the same shader object and copies the new settings
  // into it.
  EXPECT_EQ(list->at(0)->shader.get(), first);
  EXPECT_EQ(first->programIndex, 6);
}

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
  // copyFrom leaves kind at kShaderPlain even though a's kind is 9, and createShader(7) returns
  // null.
  EXPECT_EQ(b.kind, kShaderPlain);
  EXPECT_EQ(createShader(7), nullptr);
}

// GLTest provides the GL context these tests upload and bind in.
class TextureSlots : public test::GLTest {};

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
  // Without the flag, the two slots with images, 1 and 5, come back in slot order. The imageless
  // slot 2 and the out-of-range 8 and -1 never appear. With the flag, slot 1 is left out, its
  // texture having mappingChannel set to 0.
  m.collectTextureSlots(slots, count, false);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(slots[0], 1);
  EXPECT_EQ(slots[1], 5);
  m.collectTextureSlots(slots, count, true);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(slots[0], 5);

  // Bound to the units of their slots while the material is applied.
  m.apply(0);
  glActiveTexture(GL_TEXTURE5);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glActiveTexture(GL_TEXTURE2);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  m.restore();
  glActiveTexture(GL_TEXTURE5);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  // Unit 0 is made active again so later GL calls start from the default unit.
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace
}  // namespace quib
