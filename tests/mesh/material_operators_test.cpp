// "Material" and "Set Material" on object lists.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/kobject.h"
#include "mesh/material_operators.h"
#include "mesh/object_list.h"
#include "mesh/slots.h"
#include "support/mesh_builder.h"
#include "support/slot_values.h"

namespace quib {
namespace {

using namespace slots::Material;

// Builds a list of `meshes` one-triangle meshes; listOf(0) gives an empty list, which the
// missing-source test uses as its empty second input.
std::unique_ptr<ObjectList> listOf(int meshes) {
  auto list = std::make_unique<ObjectList>();
  for (int i = 0; i < meshes; ++i) list->append(test::meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
  return list;
}

// Tests fill `inputs`, `textures` and `values`, then call run, which wires them into the shared
// context with `output` as the destination. TearDown clears the log sink because one test installs
// a sink that captures a local vector by reference.
class MaterialOperators : public ::testing::Test {
 protected:
  void TearDown() override { setLogSink({}); }

  // Clearing the inputs first keeps lists from an earlier run in the same test from piling up,
  // since several tests call run more than once.
  void run(void (*execute)(ExecutionContext&)) {
    context.clearInputs();
    context.currentValues = values.data();
    for (ObjectList* list : inputs) context.objectListInputs.push_back(list);
    for (KTexture* t : textures) context.textureInputs.push_back(t);
    context.objectListOutput = &output;
    execute(context);
  }
  // Dereferences without checks, so callers first assert the output count or that the material
  // exists.
  const KMaterial& materialOf(int i) { return *output.at(i)->material.get(); }

  ExecutionContext context;
  // Starts from the reference slot values of "Material"; each test overwrites only the slots it
  // then checks.
  test::SlotValues values = test::SlotValues::referenceOf("Material");
  std::vector<ObjectList*> inputs;
  std::vector<KTexture*> textures;
  ObjectList output;
};

TEST_F(MaterialOperators, ParametersBecomeTheMaterialOfEveryObject) {
  auto input = listOf(3);
  inputs = {input.get()};
  // Colours are packed with alpha in the top byte and then red, green and blue, so 0xFF102030
  // gives an ambient red of 0x10/255 and blue of 0x30/255, and 0x80FF8000 gives a diffuse red of 1
  // and green of 0x80/255.
  values.colour(kAmbient, 0xFF102030).colour(kDiffuse, 0x80FF8000).set(kSpecularExponent, 64);
  // Transparency 51 gives a diffuse alpha of (255 − 51) / 255 = 204/255, replacing the colour's
  // own 0x80 alpha.
  values.set(kTransparency, 51).set(kLightMode, 1).set(kBlend, 6).set(kDepthTest, 0);
  values.set(kDepthWrite, 0).set(kCulling, 2).set(kWireframe, 1).set(kAlphaTest, 2);
  values.set(kTreshhold, 128);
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
  // Each output object gets its own material object, not one shared pointer.
  EXPECT_NE(output.at(0)->material.get(), output.at(1)->material.get());  // own copies
}

TEST_F(MaterialOperators, TransparencyAloneSetsTheDiffuseAlpha) {
  auto input = listOf(1);
  inputs = {input.get()};
  // Both a zero and a full colour alpha are tried, so the expected 0 and 1 can only come from
  // Transparency 255 and 0.
  for (uint32_t diffuse : {0x00FFFFFFu, 0xFFFFFFFFu}) {
    values.colour(kDiffuse, diffuse).set(kTransparency, 255);
    run(executeMaterial);
    EXPECT_EQ(materialOf(0).diffuse[3], 0.0f);
    values.set(kTransparency, 0);
    run(executeMaterial);
    EXPECT_EQ(materialOf(0).diffuse[3], 1.0f);
  }
}

// Nine textures are supplied, but only eight slots are compared, in the order the textures were
// given.
TEST_F(MaterialOperators, TexturesFillTheSlotsInInputOrderUpToEight) {
  auto input = listOf(1);
  inputs = {input.get()};
  std::vector<std::unique_ptr<KTexture>> owned;
  for (int i = 0; i < 9; ++i) {
    owned.push_back(std::make_unique<KTexture>());
    textures.push_back(owned.back().get());
  }
  run(executeMaterial);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(materialOf(0).textures[i], owned[i].get()) << i;
}

// Both zero and two object-list inputs must leave the output empty.
TEST_F(MaterialOperators, WrongInputCountsLeaveTheOutputAlone) {
  auto a = listOf(2), b = listOf(2);
  for (const std::vector<ObjectList*>& in : {std::vector<ObjectList*>{}, {a.get(), b.get()}}) {
    inputs = in;
    run(executeMaterial);
    EXPECT_EQ(output.count(), 0);
  }
}

// The source is the first object of the second list, so its blend mode 9 and light mode 0 must
// reach both objects, while the differently built second object must not.
TEST_F(MaterialOperators, SetMaterialCopiesTheFirstObjectOfTheSecondList) {
  auto first = listOf(2), second = listOf(2);
  second->at(0)->material = std::make_unique<KMaterial>();
  second->at(0)->material->lightMode = 0;
  second->at(0)->material->state.blendMode = 9;
  second->at(1)->material = std::make_unique<KMaterial>();  // not the source
  inputs = {first.get(), second.get()};
  run(executeSetMaterial);
  ASSERT_EQ(output.count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(materialOf(i).state.blendMode, 9);
    EXPECT_EQ(materialOf(i).lightMode, 0);
  }
}

// The source has a shader and no material, so each output object gets a shader of the source's
// kind with its tangent channel, while the materials already present stay: object 0 keeps exponent
// 77 and object 1 stays without one.
TEST_F(MaterialOperators, SetMaterialWithAShaderOnlyKeepsTheCopiedMaterials) {
  auto first = listOf(2), second = listOf(1);
  first->at(0)->material = std::make_unique<KMaterial>();
  first->at(0)->material->specularExponent = 77;
  second->at(0)->shader = createShader(kShaderPlain);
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
  // The sink captures `logged` by reference; TearDown removes it before the vector goes out of
  // scope.
  setLogSink([&logged](const char* text) { logged.emplace_back(text); });
  auto first = listOf(2), empty = listOf(0), bare = listOf(1);
  inputs = {first.get(), empty.get()};
  run(executeSetMaterial);  // an empty second list
  EXPECT_EQ(output.count(), 0);
  EXPECT_EQ(logged.size(), 1u);
  inputs = {first.get(), bare.get()};
  run(executeSetMaterial);  // a source with neither material nor shader
  EXPECT_EQ(output.count(), 0);
  inputs = {first.get()};
  run(executeSetMaterial);
  EXPECT_EQ(output.count(), 0);
}

// Calling assignShader a second time with a source of the same kind keeps the same shader object
// and only copies the new program index into it.
TEST(AssignShader, KeepsAShaderOfTheSameKindAndCopiesIntoIt) {
  auto list = listOf(1);
  KShader source;
  source.programIndex = 5;
  assignShader(*list, source);
  KShader* first = list->at(0)->shader.get();
  ASSERT_NE(first, nullptr);
  source.programIndex = 6;
  assignShader(*list, source);
  EXPECT_EQ(list->at(0)->shader.get(), first);
  EXPECT_EQ(first->programIndex, 6);
}

}  // namespace
}  // namespace quib
