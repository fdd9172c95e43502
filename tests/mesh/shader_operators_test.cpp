// "Shader" and "ShaderMaterial" on object lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bits.h"
#include "engine/context.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "material/ksupershader.h"
#include "material/shader_material_slots.h"
#include "mesh/kobject.h"
#include "mesh/material_operators.h"
#include "mesh/object_list.h"

namespace quib {
namespace {

namespace sm = slots::ShaderMaterial;

// Builds a list of count fresh objects; a count of zero or less gives an empty list. The caller
// keeps ownership, so the returned pointer must outlive every run that reads it through the
// fixture's inputs.
std::unique_ptr<ObjectList> meshes(int count) {
  auto list = std::make_unique<ObjectList>();
  for (int i = 0; i < count; ++i) list->append(std::make_unique<KObject>());
  return list;
}

// "Shader" with its catalog reference values.
std::vector<uint32_t> shaderValues() {
  return {0, 0x00000000, 0x00AAAAAA, 0x00FFFFFF, 32, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0};
}

// Builds the 43 ShaderMaterial slots, all zero except the named ones. Float slots hold raw bit
// patterns from bitsFromFloat, because the operator reads every slot from the same uint32_t array
// as the packed colours.
std::vector<uint32_t> shaderMaterialValues() {
  std::vector<uint32_t> v(43, 0);
  auto f = [&](int slot, float x) { v[size_t(slot)] = bitsFromFloat(x); };
  v[sm::kDiffuse] = 0x00AAAAAA, v[sm::kSpecular] = 0x00FFFFFF, v[sm::kTranslucency] = 0xFFFFFFFF;
  f(sm::kSpecularExponent, 32), f(sm::kReflectivity, 0.5f), f(sm::kIndexOfRefraction, 1);
  f(sm::kBumpHeight, 1), f(sm::kEmissiveMultiplier, 1), f(sm::kFlakeIntensity, 0.25f);
  v[sm::kDepthTest] = v[sm::kDepthWrite] = v[sm::kCulling] = 1;
  return v;
}

// Routes log text into logged, and wires inputs, textures and the shared output list into one
// ExecutionContext for each run.
class ShaderOperators : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each message is appended, so a test can search the whole run's log for a phrase.
    setLogSink([this](const char* text) { logged += text; });
  }
  // The empty sink drops the lambda, so a sink capturing this cannot outlive the fixture.
  void TearDown() override { setLogSink({}); }

  // The inputs are cleared first, so repeated runs in one test do not pile up duplicate list and
  // texture pointers. currentValues points into the caller's vector, which must stay alive and
  // unresized during execute. The output is always the same fixture list, so a later run sees the
  // objects left by an earlier one.
  void run(void (*execute)(ExecutionContext&), std::vector<uint32_t>& values) {
    context.clearInputs();
    context.currentValues = values.data();
    for (ObjectList* list : inputs) context.objectListInputs.push_back(list);
    for (KTexture* t : textures) context.textureInputs.push_back(t);
    context.objectListOutput = &output;
    execute(context);
  }
  // One engine frame of ShaderMaterial: the output is prepared first.
  void frame(std::vector<uint32_t>& values, bool inputsChanged = false) {
    // The output is prepared before the operator runs, passing inputsChanged through, which is the
    // order the in-place and full-path tests depend on.
    prepareObjectList(output, inputsChanged);
    run(executeShaderMaterial, values);
  }
  // Gives null when an object's shader is not a KSuperShader, and the tests assert against that.
  KSuperShader* superOf(int i) { return dynamic_cast<KSuperShader*>(output.at(i)->shader.get()); }

  ExecutionContext context;
  std::vector<ObjectList*> inputs;
  std::vector<KTexture*> textures;
  ObjectList output;
  std::string logged;
};

// The checks fix the slot layout. v[1] = 0xFF102030 must give ambient[0] = 0x10 / 255. v[14] = 51
// must give threshold 0.2 (51 / 255). The two textures go to their own shader slots.
TEST_F(ShaderOperators, ShaderGivesEveryObjectAPlainShader) {
  auto input = meshes(2);
  inputs = {input.get()};
  KTexture t0, t1;
  textures = {&t0, &t1};
  std::vector<uint32_t> v = shaderValues();
  v[0] = 7, v[1] = 0xFF102030, v[4] = 64, v[5] = bitsFromFloat(0.5f), v[7] = bitsFromFloat(2);
  v[8] = 3, v[13] = 1, v[14] = 51;
  run(executeShader, v);
  ASSERT_EQ(output.count(), 2);
  const KShader& s = *output.at(1)->shader;
  EXPECT_EQ(s.kind, kShaderPlain);
  EXPECT_EQ(s.programIndex, 7);
  EXPECT_FLOAT_EQ(s.ambient[0], 0x10 / 255.0f);
  EXPECT_EQ(s.specularExponent, 64.0f);
  EXPECT_EQ(s.param[0], 0.5f);
  EXPECT_EQ(s.param[2], 2.0f);
  EXPECT_EQ(s.state.blendMode, 3);
  EXPECT_EQ(s.state.alphaTest, 1);
  EXPECT_FLOAT_EQ(s.state.alphaThreshold, 0.2f);
  EXPECT_EQ(s.textures[1], &t1);
  // Each object gets its own shader instance, not one shared pointer.
  EXPECT_NE(output.at(0)->shader.get(), output.at(1)->shader.get());
}

// Cast to uint32_t, -1 arrives as 0xFFFFFFFF. Every index must leave programIndex at -1 and log a
// message. logged is cleared each pass so a match comes from that run alone.
TEST_F(ShaderOperators, ProgramIndexOutsideTheTableNamesNoProgram) {
  auto input = meshes(1);
  inputs = {input.get()};
  for (int32_t index : {-1, 50, 1 << 30}) {
    std::vector<uint32_t> v = shaderValues();
    v[0] = uint32_t(index);
    logged.clear();
    run(executeShader, v);
    EXPECT_EQ(output.at(0)->shader->programIndex, -1) << index;
    EXPECT_NE(logged.find("outside the table"), std::string::npos) << index;
  }
}

// With kBaseTexture 1, every object's first texture must be the single input texture and baseSlot
// must read 1. The stored specular exponent is expected as 1024, not the slot's 32.
TEST_F(ShaderOperators, ShaderMaterialPutsUberShadersWithTexturesOnTheObjects) {
  auto input = meshes(3);
  inputs = {input.get()};
  KTexture base;
  textures = {&base};
  std::vector<uint32_t> v = shaderMaterialValues();
  v[sm::kBaseTexture] = 1;
  frame(v);
  ASSERT_EQ(output.count(), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(superOf(i), nullptr) << i;
    EXPECT_EQ(superOf(i)->textures[0], &base);
    EXPECT_EQ(superOf(i)->baseSlot, 1);
    EXPECT_EQ(superOf(i)->specularExponent, 1024.0f);
  }
}

// The rebuilt flags are cleared after the first frame, so the second frame sees only a changed
// diffuse slot. That must keep the same shader object and its programKey while updating diffuse to
// red (1, 0).
TEST_F(ShaderOperators, OwnParametersAloneUpdateInPlace) {
  auto input = meshes(2);
  inputs = {input.get()};
  std::vector<uint32_t> v = shaderMaterialValues();
  frame(v);
  input->at(0)->rebuilt = input->at(1)->rebuilt = 0;  // the input node ran before
  KSuperShader* kept = superOf(0);
  kept->programKey = "compiled";  // stands for a compiled program
  v[sm::kDiffuse] = 0x00FF0000;
  frame(v);
  ASSERT_EQ(superOf(0), kept);
  EXPECT_EQ(kept->programKey, "compiled");
  EXPECT_EQ(kept->diffuse[0], 1.0f);
  EXPECT_EQ(kept->diffuse[1], 0.0f);
}

// A case name plus a function that alters the input list, the texture list or the inputsChanged
// flag between two frames.
struct FullPathCase {
  const char* what;
  void (*change)(ObjectList& input, std::vector<KTexture*>& textures, KTexture& other,
                 bool& inputsChanged);
};

class ShaderMaterialFullPath : public ShaderOperators,
                               public ::testing::WithParamInterface<FullPathCase> {};

// Whatever the case changed, the second frame must rebuild. The output matches the input's object
// count, texture 0 follows the current texture list (null once it is empty), and the diffuse
// change still lands.
TEST_P(ShaderMaterialFullPath, RebuildsTheObjectsAndTheirTextures) {
  auto input = meshes(2);
  inputs = {input.get()};
  KTexture first, other;
  textures = {&first};
  std::vector<uint32_t> v = shaderMaterialValues();
  frame(v);
  // Clearing both flags leaves the case's own change as the only signal.
  input->at(0)->rebuilt = input->at(1)->rebuilt = 0;
  bool inputsChanged = false;
  GetParam().change(*input, textures, other, inputsChanged);
  v[sm::kDiffuse] = 0x00FF0000;
  frame(v, inputsChanged);
  ASSERT_EQ(output.count(), input->count());
  for (int i = 0; i < output.count(); ++i) {
    ASSERT_NE(superOf(i), nullptr);
    EXPECT_EQ(superOf(i)->textures[0], textures.empty() ? nullptr : textures[0]) << i;
    EXPECT_EQ(superOf(i)->diffuse[0], 1.0f);
  }
}

// Five triggers: a rebuilt input object, an added object, a replaced texture, a removed texture,
// and the explicit inputsChanged flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderMaterialFullPath,
    ::testing::Values(
        FullPathCase{"input rebuilt",
                     [](ObjectList& in, std::vector<KTexture*>&, KTexture&, bool&) { in.at(1)->rebuilt = 1; }},
        FullPathCase{"more objects",
                     [](ObjectList& in, std::vector<KTexture*>&, KTexture&, bool&) { in.append(std::make_unique<KObject>()); }},
        FullPathCase{"texture replaced",
                     [](ObjectList&, std::vector<KTexture*>& t, KTexture& other, bool&) { t = {&other}; }},
        FullPathCase{"texture removed",
                     [](ObjectList&, std::vector<KTexture*>& t, KTexture&, bool&) { t.clear(); }},
        FullPathCase{"inputs changed",
                     [](ObjectList&, std::vector<KTexture*>&, KTexture&, bool& changed) { changed = true; }}));

// An empty list of inputs and a list of two each leave the output with no objects.
TEST_F(ShaderOperators, ShaderMaterialNeedsExactlyOneList) {
  auto a = meshes(1), b = meshes(1);
  std::vector<uint32_t> v = shaderMaterialValues();
  for (const std::vector<ObjectList*>& in : {std::vector<ObjectList*>{}, {a.get(), b.get()}}) {
    inputs = in;
    run(executeShaderMaterial, v);
    EXPECT_EQ(output.count(), 0);
  }
}

}  // namespace
}  // namespace quib
