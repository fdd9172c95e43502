// The uber-shader: its define lists, that every permutation compiles, when
// it recompiles, what it uploads, and the plain shader's fixed programs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/bits.h"
#include "engine/context.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "gpu/shader_program.h"
#include "material/ksupershader.h"
#include "material/light_table.h"
#include "material/shader_material_slots.h"
#include "material/supershader_sources.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"

namespace quib {
namespace {

namespace s = slots::ShaderMaterial;

// Starting at -1 tells a failed query apart from program 0, which means fixed-function drawing.
GLint currentProgram() {
  GLint p = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &p);
  return p;
}

// GL test with a captured log, the built-in sources and a set light count.
class SuperShaderTest : public test::GLTest {
 protected:
  // The log is captured into logged so compile errors can be asserted and attached to failure
  // messages. Pointing the folder at a path that does not exist makes superShaderSources fall back
  // to its built-in sources. Each slot also gets a fresh texture.
  void SetUp() override {
    test::GLTest::SetUp();
    setLogSink([this](const char* text) { logged += text; });
    setSuperShaderFolder("/nonexistent-quib-shaders/");
    lightTable().reset();
    for (int i = 0; i < kTextureSlotCount; ++i) textures[size_t(i)] = std::make_unique<KTexture>();
  }
  // Every global that SetUp or a test changed is put back: the current program, log sink, shader
  // folder and light table all outlive a single test.
  void TearDown() override {
    ShaderProgram::useNone();
    setLogSink({});
    setSuperShaderFolder("./shaders/");
    lightTable().reset();
  }

 public:
  // slot is 1-based, as the shader's slot fields count, while the textures array and setTexture
  // are 0-based. For example, withTexture(sh, 2, 1) fills index 1, the texture that baseSlot 2
  // reads. The blend value is stored on the texture before it is attached.
  void withTexture(KSuperShader& shader, int slot, int blend = 1) {
    textures[size_t(slot - 1)]->blend = blend;
    shader.setTexture(textures[size_t(slot - 1)].get(), slot - 1);
  }
  std::array<std::unique_ptr<KTexture>, kTextureSlotCount> textures;
  std::string logged;
};

// One switch of the uber-shader, as a change to a shader.
struct Feature {
  const char* name;
  std::function<void(SuperShaderTest&, KSuperShader&)> set;
};

// "base blend" is added five times, once for each blend value 0 to 4, so the pairwise test
// combines every base blend mode with every other switch.
std::vector<Feature> features() {
  using T = SuperShaderTest;
  using S = KSuperShader;
  std::vector<Feature> f = {
      {"1 light", [](T&, S&) { lightTable().numLights = 1; }},
      {"2 lights", [](T&, S&) { lightTable().numLights = 2; }},
      {"8 lights", [](T&, S&) { lightTable().numLights = 7; }},
      {"reflection", [](T& t, S& sh) { sh.reflectionSlot = 1, t.withTexture(sh, 1, 0); }},
      {"reflection, no texture", [](T&, S& sh) { sh.reflectionSlot = 5; }},
      {"fresnel", [](T& t, S& sh) { sh.reflectionSlot = 1, sh.fresnel = true, t.withTexture(sh, 1, 2); }},
      {"clear coat", [](T& t, S& sh) { sh.reflectionSlot = 1, sh.clearCoatReflections = true, t.withTexture(sh, 1, 1); }},
      {"coloured reflection", [](T& t, S& sh) { sh.reflectionSlot = 1, sh.coloredReflections = true, t.withTexture(sh, 1, 3); }},
      {"refraction", [](T& t, S& sh) { sh.refractionSlot = 2, t.withTexture(sh, 2, 4); }},
      {"base screen space", [](T& t, S& sh) { sh.baseSlot = 3, sh.baseTextureScreenSpace = true, t.withTexture(sh, 3, 0); }},
      {"displace base", [](T& t, S& sh) { sh.displaceSlot = 4, t.withTexture(sh, 4); }},
      {"displace refraction", [](T& t, S& sh) { sh.displaceSlot = 4, sh.displaceDestination = 1, t.withTexture(sh, 4); }},
      {"specular texture", [](T& t, S& sh) { sh.specularSlot = 5, t.withTexture(sh, 5, 2); }},
      {"transparency red", [](T& t, S& sh) { sh.transparencySlot = 6, sh.transparencyChannel = 0, t.withTexture(sh, 6, 1); }},
      {"transparency alpha", [](T& t, S& sh) { sh.transparencySlot = 6, sh.transparencyChannel = 9, t.withTexture(sh, 6, 3); }},
      {"bump", [](T& t, S& sh) { sh.bumpSlot = 7, t.withTexture(sh, 7); }},
      {"flake", [](T& t, S& sh) { sh.flakeSlot = 8, t.withTexture(sh, 8); }},
  };
  for (int blend = 0; blend < 5; ++blend) {
    f.push_back({"base blend", [blend](T& t, S& sh) { sh.baseSlot = 2, t.withTexture(sh, 2, blend); }});
  }
  f.push_back({"transparency green, no texture", [](T&, S& sh) { sh.transparencySlot = 3, sh.transparencyChannel = 1; }});
  f.push_back({"transparency blue", [](T& t, S& sh) { sh.transparencySlot = 1, sh.transparencyChannel = 2, t.withTexture(sh, 1, 0); }});
  return f;
}

// The demo's sphere and the look-alike test's plain sphere.
std::vector<std::vector<const char*>> namedCombinations() {
  // A lookup by name collects every feature with that name. The first list therefore applies all
  // five "base blend" entries in order, and the last one, blend 4, wins. The empty list compiles
  // the define list of a shader with no switches.
  return {{"reflection", "bump", "fresnel", "base blend"}, {"1 light"}, {}};
}

// Compiles each define list once; failures carry the driver's log.
class PermutationCompiler {
 public:
  // log_ refers to the test's captured log, so a failure shows what the driver logged. That log
  // must outlive the compiler.
  explicit PermutationCompiler(const std::string& log) : log_(log) {}
  void check(const std::string& defines) {
    // insert reports false for a list already seen, so feature pairs that give identical define
    // lists compile once, and count() gives the number of distinct lists.
    if (!seen_.insert(defines).second) return;
    const SuperShaderSources& src = superShaderSources();
    ShaderProgram p;
    // The defines are prepended to both stages so they see the same switches. The log is cut to
    // 3000 characters to keep failure messages readable.
    EXPECT_TRUE(p.compile(defines + src.vertex, defines + src.fragment))
        << "defines:\n" << defines << "\nlog:\n" << log_.substr(0, 3000);
  }
  size_t count() const { return seen_.size(); }

 private:
  const std::string& log_;
  std::set<std::string> seen_;
};

// Each define is compiled on its own. This covers the 22 named ones, five blend names for each of
// five kinds, and slots 1 to 8 for each of seven kinds. count equals all.size() only if no name
// repeats.
TEST_F(SuperShaderTest, EveryDefineAloneCompiles) {
  const char* names[] = {
      "SUPERSHADER_1LIGHT", "SUPERSHADER_2LIGHT", "SUPERSHADER_4LIGHT", "SUPERSHADER_8LIGHT",
      "SUPERSHADER_REFLECTION", "SUPERSHADER_FRESNELREFLECTIONS",
      "SUPERSHADER_CLEARCOATREFLECTIONS", "SUPERSHADER_COLORED_REFLECTION",
      "SUPERSHADER_REFRACTION", "SUPERSHADER_BASETEXTURE", "SUPERSHADER_BASETEXTURE_SCREENSPACE",
      "SUPERSHADER_DISPLACETEXTURE", "SUPERSHADER_DISPLACEDESTINATION_REFRACTION",
      "SUPERSHADER_DISPLACEDESTINATION_BASE", "SUPERSHADER_SPECULARTEXTURE",
      "SUPERSHADER_TRANSPARENCYTEXTURE", "SUPERSHADER_TRANSPARENCYTEXTURE_CHANNEL_RED",
      "SUPERSHADER_TRANSPARENCYTEXTURE_CHANNEL_GREEN", "SUPERSHADER_TRANSPARENCYTEXTURE_CHANNEL_BLUE",
      "SUPERSHADER_TRANSPARENCYTEXTURE_CHANNEL_ALPHA", "SUPERSHADER_BUMPTEXTURE",
      "SUPERSHADER_FLAKETEXTURE"};
  std::vector<std::string> all(std::begin(names), std::end(names));
  for (const char* kind : {"REFLECTION", "REFRACTION", "BASETEXTURE", "SPECULARTEXTURE",
                           "TRANSPARENCYTEXTURE"}) {
    for (const char* blend : {"REPLACE", "MULTIPLY", "ADD", "BLEND", "DECAL"})
      all.push_back(std::string("SUPERSHADER_") + kind + "_" + blend);
  }
  for (const char* kind : {"REFRACTIONTEXTURE", "BASETEXTURE", "DISPLACETEXTURE",
                           "SPECULARTEXTURE", "TRANSPARENCYTEXTURE", "BUMPTEXTURE", "FLAKETEXTURE"}) {
    for (int n = 1; n <= 8; ++n) all.push_back(std::string("SUPERSHADER_") + kind + "_SLOT" + std::to_string(n));
  }
  PermutationCompiler compiler(logged);
  for (const std::string& name : all) compiler.check("#define " + name + "\n");
  EXPECT_EQ(compiler.count(), all.size());
}

TEST_F(SuperShaderTest, EveryFeatureAndEveryPairCompiles) {
  const std::vector<Feature> f = features();
  PermutationCompiler compiler(logged);
  // The light table is global and some features write it, so numLights is zeroed before each list
  // is built.
  auto defines = [&](std::vector<const Feature*> chosen) {
    lightTable().numLights = 0;
    KSuperShader sh;
    for (const Feature* feature : chosen) feature->set(*this, sh);
    return sh.buildDefines();
  };
  for (size_t i = 0; i < f.size(); ++i) {
    // Because j starts at i, each feature is also paired with itself, which covers every single
    // feature alone.
    for (size_t j = i; j < f.size(); ++j) compiler.check(defines({&f[i], &f[j]}));
  }
  for (const auto& names : namedCombinations()) {
    std::vector<const Feature*> chosen;
    for (const char* name : names) {
      for (const Feature& feature : f)
        if (feature.name == std::string(name)) chosen.push_back(&feature);
    }
    compiler.check(defines(chosen));
  }
  // More distinct lists than features shows that pairs produce lists beyond those of the single
  // switches.
  EXPECT_GT(compiler.count(), f.size());
}

// With 0 or 3 lights the list names the 4-light band. A slot field alone gives BASETEXTURE and
// SLOTn. A blend define appears only once that slot holds a texture, and blend 1 gives MULTIPLY.
TEST_F(SuperShaderTest, DefineListFollowsSlotsTexturesAndLights) {
  KSuperShader sh;
  EXPECT_EQ(sh.buildDefines(), "#define SUPERSHADER_4LIGHT\n");  // no lights at all
  lightTable().numLights = 3;
  EXPECT_EQ(sh.buildDefines(), "#define SUPERSHADER_4LIGHT\n");

  sh.baseSlot = 2;
  withTexture(sh, 1);
  EXPECT_EQ(sh.buildDefines(),
            "#define SUPERSHADER_4LIGHT\n#define SUPERSHADER_BASETEXTURE\n"
            "#define SUPERSHADER_BASETEXTURE_SLOT2\n");
  withTexture(sh, 2, 1);
  EXPECT_EQ(sh.buildDefines(),
            "#define SUPERSHADER_4LIGHT\n#define SUPERSHADER_BASETEXTURE\n"
            "#define SUPERSHADER_BASETEXTURE_SLOT2\n#define SUPERSHADER_BASETEXTURE_MULTIPLY\n");

  // The list has a fixed order: light band first, then reflection, refraction, displacement,
  // transparency, bump and flake. Five lights give 8LIGHT, and channel 1 gives GREEN. Slots 3 to 8
  // have no textures, so they get slot defines but no blend defines.
  KSuperShader order;
  lightTable().numLights = 5;
  order.reflectionSlot = 1, order.fresnel = order.clearCoatReflections = order.coloredReflections = true;
  order.refractionSlot = 3, order.displaceSlot = 4, order.displaceDestination = 1;
  order.transparencySlot = 5, order.transparencyChannel = 1, order.bumpSlot = 6, order.flakeSlot = 8;
  withTexture(order, 1, 7);  // blend modes past the table clamp to decal
  EXPECT_EQ(order.buildDefines(),
            "#define SUPERSHADER_8LIGHT\n#define SUPERSHADER_REFLECTION\n"
            "#define SUPERSHADER_FRESNELREFLECTIONS\n#define SUPERSHADER_CLEARCOATREFLECTIONS\n"
            "#define SUPERSHADER_COLORED_REFLECTION\n#define SUPERSHADER_REFLECTION_DECAL\n"
            "#define SUPERSHADER_REFRACTION\n#define SUPERSHADER_REFRACTIONTEXTURE_SLOT3\n"
            "#define SUPERSHADER_DISPLACETEXTURE\n#define SUPERSHADER_DISPLACETEXTURE_SLOT4\n"
            "#define SUPERSHADER_DISPLACEDESTINATION_REFRACTION\n"
            "#define SUPERSHADER_TRANSPARENCYTEXTURE\n#define SUPERSHADER_TRANSPARENCYTEXTURE_SLOT5\n"
            "#define SUPERSHADER_TRANSPARENCYTEXTURE_CHANNEL_GREEN\n"
            "#define SUPERSHADER_BUMPTEXTURE\n#define SUPERSHADER_BUMPTEXTURE_SLOT6\n"
            "#define SUPERSHADER_FLAKETEXTURE\n#define SUPERSHADER_FLAKETEXTURE_SLOT8\n");
}

// Slots count from 1 to 8. Zero, negative values and anything above 8 add no define, leaving only
// the light band.
TEST_F(SuperShaderTest, SlotsOutsideOneToEightSelectNothing) {
  for (int slot : {0, -1, 9, 1000}) {
    KSuperShader sh;
    sh.baseSlot = sh.bumpSlot = sh.flakeSlot = sh.reflectionSlot = sh.refractionSlot = slot;
    sh.displaceSlot = sh.specularSlot = sh.transparencySlot = slot;
    EXPECT_EQ(sh.buildDefines(), "#define SUPERSHADER_4LIGHT\n") << slot;
  }
}

struct RecompileCase {
  const char* change;
  std::function<void(SuperShaderTest&, KSuperShader&)> apply;
  bool recompiles;
};

// The cases run in sequence on one shader, so each starts from the changes before it. Going from 2
// to 3 lights crosses into the 4-light band and recompiles. Colours and the blend factor are
// uniforms and leave the define list, and so the program, unchanged.
std::vector<RecompileCase> recompileCases() {
  return {
      {"2 to 3 lights", [](SuperShaderTest&, KSuperShader&) { lightTable().numLights = 3; }, true},
      {"3 to 4 lights (from 3)", [](SuperShaderTest&, KSuperShader&) {}, false},
      {"a texture added", [](SuperShaderTest& t, KSuperShader& sh) { t.withTexture(sh, 1); }, true},
      {"the diffuse colour", [](SuperShaderTest&, KSuperShader& sh) { sh.diffuse = {0, 1, 0, 1}; }, false},
      {"the texture's blend mode", [](SuperShaderTest& t, KSuperShader& sh) { t.withTexture(sh, 1, 2); }, true},
      {"the blend factor", [](SuperShaderTest&, KSuperShader& sh) { sh.baseTextureBlend = 0.5f; }, false},
      {"a switch", [](SuperShaderTest&, KSuperShader& sh) { sh.baseTextureScreenSpace = true; }, true},
  };
}

TEST_F(SuperShaderTest, RecompilesOnlyWhenTheDefineListChanges) {
  KSuperShader sh;
  sh.baseSlot = 1;
  lightTable().numLights = 2;
  int64_t before = superShaderCompileCount();
  sh.bind(0);
  sh.unbind();
  // The first bind of a fresh shader compiles exactly once.
  EXPECT_EQ(superShaderCompileCount(), before + 1);
  // Cases run in order on the same shader; "3 to 4" starts from 3 lights.
  for (const RecompileCase& c : recompileCases()) {
    // The "3 to 4" case has an empty change, so the loop sets 4 lights here. 3 and 4 lights share
    // a band, so no recompile is expected.
    if (std::string(c.change).find("3 to 4") == 0) lightTable().numLights = 4;
    c.apply(*this, sh);
    before = superShaderCompileCount();
    sh.bind(0);
    sh.unbind();
    EXPECT_EQ(superShaderCompileCount() - before, c.recompiles ? 1 : 0) << c.change;
    before = superShaderCompileCount();
    // Three further binds with nothing changed must reuse the cached program and compile nothing.
    for (int frame = 0; frame < 3; ++frame) {  // steady state
      sh.bind(0);
      sh.unbind();
    }
    EXPECT_EQ(superShaderCompileCount(), before) << c.change;
  }
}

// bind uploads the light table and the material. The four scalars are packed into one vec4, with
// the exponent 1024 passed through. Emissive is multiplied by its multiplier: (0.5, 0.25, 1) × 2
// gives (1, 0.5, 2). baseSlot 2 binds the sampler to unit 1.
TEST_F(SuperShaderTest, BindUploadsLightsAndMaterialTheProgramResolves) {
  LightTable& table = lightTable();
  table.numLights = 3;
  table.entries[2].position = {1, 2, 3, 1};
  table.entries[2].spotInnerOuter[0] = 20;
  table.entries[2].spotInnerOuter[1] = 30;
  KSuperShader sh;
  sh.specularExponent = 1024, sh.transparency = 0.25f, sh.reflectivity = 0.5f, sh.bumpHeight = 2;
  sh.emissive = {0.5f, 0.25f, 1, 1}, sh.emissiveMultiplier = 2;
  sh.baseSlot = 2;
  withTexture(sh, 2, 1);
  sh.bind(0);
  ASSERT_TRUE(sh.program.linked()) << logged;
  EXPECT_EQ(currentProgram(), GLint(sh.program.program));
  // read fills the values with -1 first, so a uniform that was not written is visible, then trims
  // the result to the n components asked for.
  auto read = [&](const char* name, int n) {
    const GLint at = glx().glGetUniformLocationARB(sh.program.program, name);
    EXPECT_GE(at, 0) << name;
    std::vector<float> v(4, -1);
    if (at >= 0) glx().glGetUniformfvARB(sh.program.program, at, v.data());
    v.resize(size_t(n));
    return v;
  };
  EXPECT_EQ(read("lights[2].position", 4), (std::vector<float>{1, 2, 3, 1}));
  EXPECT_EQ(read("lights[2].spotInnerOuter", 2), (std::vector<float>{20, 30}));
  EXPECT_EQ(read("mat.specExpTransReflBumpH", 4), (std::vector<float>{1024, 0.25f, 0.5f, 2}));
  EXPECT_EQ(read("mat.emissive", 3), (std::vector<float>{1, 0.5f, 2}));
  GLint unit = -1, lights = -1;
  glx().glGetUniformivARB(sh.program.program, glx().glGetUniformLocationARB(sh.program.program, "baseTexture"), &unit);
  glx().glGetUniformivARB(sh.program.program, glx().glGetUniformLocationARB(sh.program.program, "numLights"), &lights);
  EXPECT_EQ(unit, 1);
  EXPECT_EQ(lights, 3);
  EXPECT_EQ(sh.tangentAttribute, -1);  // only bump mapping reads a tangent frame
  sh.unbind();
  // Setting a bump slot makes bind place the tangent and binormal attributes at their fixed
  // locations.
  sh.bumpSlot = 2;
  sh.bind(0);
  EXPECT_EQ(sh.tangentAttribute, kTangentLocation);
  EXPECT_EQ(sh.binormalAttribute, kBinormalLocation);
  sh.unbind();
  // unbind leaves program 0 current, so the next object is drawn fixed-function.
  EXPECT_EQ(currentProgram(), 0);  // the next object is drawn fixed-function
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// baseSlot 2 refers to texture index 1, which is empty, since only index 0 holds a texture. The
// sampler is then either absent from the program or left at unit 0.
TEST_F(SuperShaderTest, SlotWithoutTextureSetsNoSampler) {
  KSuperShader sh;
  sh.baseSlot = 2;
  withTexture(sh, 1);  // only the first input
  sh.bind(0);
  ASSERT_TRUE(sh.program.linked()) << logged;
  GLint unit = -1;
  const GLint at = glx().glGetUniformLocationARB(sh.program.program, "baseTexture");
  if (at >= 0) glx().glGetUniformivARB(sh.program.program, at, &unit);
  EXPECT_TRUE(at < 0 || unit == 0);
  sh.unbind();
}

// A context whose slots hold the ShaderMaterial catalog's defaults.
std::vector<uint32_t> shaderMaterialValues() {
  std::vector<uint32_t> v(43, 0);
  auto f = [&](int slot, float x) { v[size_t(slot)] = bitsFromFloat(x); };
  v[s::kDiffuse] = 0x00AAAAAA, v[s::kSpecular] = 0x00FFFFFF, v[s::kTranslucency] = 0xFFFFFFFF;
  f(s::kSpecularExponent, 32), f(s::kReflectivity, 0.5f), f(s::kIndexOfRefraction, 1);
  f(s::kBumpHeight, 1), f(s::kEmissiveMultiplier, 1), f(s::kFlakeIntensity, 0.25f);
  f(s::kBaseTextureBlend, 1), f(s::kSpecularTextureBlend, 1), f(s::kRefractionTextureBlend, 1);
  f(s::kBaseTextureScreenScaleX, 1), f(s::kBaseTextureScreenScaleY, 1);
  f(s::kDisplaceScaleX, 1), f(s::kDisplaceScaleY, 1);
  v[s::kDepthTest] = v[s::kDepthWrite] = v[s::kCulling] = 1;
  return v;
}

// setFromParameters reads and clamps the values. Exponent 32 becomes 1024, flake 0.5 becomes 0.25,
// and reflectivity -2 clamps to 0. Blend 3 clamps to 1. Screen scale 250 and displace scale 40 are
// scaled by 0.001, and the bump texture value 3 becomes bumpSlot 3.
TEST(SuperShaderParameters, VectorsFollowTheParameters) {
  std::vector<uint32_t> v = shaderMaterialValues();
  v[s::kFlakeIntensity] = bitsFromFloat(0.5f);
  v[s::kReflectivity] = bitsFromFloat(-2);
  v[s::kBaseTextureBlend] = bitsFromFloat(3);
  v[s::kBaseTextureScreenScaleX] = bitsFromFloat(250);
  v[s::kDisplaceScaleY] = bitsFromFloat(40);
  v[s::kBumpTexture] = 3;
  ExecutionContext c;
  c.currentValues = v.data();
  KSuperShader sh;
  sh.setFromParameters(c);
  EXPECT_EQ(sh.specularExponent, 1024.0f);
  EXPECT_EQ(sh.flakeIntensity, 0.25f);
  EXPECT_EQ(sh.reflectivity, 0.0f);
  EXPECT_EQ(sh.baseTextureBlend, 1.0f);
  EXPECT_EQ(sh.baseTextureScreenPosScale[2], 250 * 0.001f);
  EXPECT_EQ(sh.displaceScale[1], 40 * 0.001f);
  EXPECT_EQ(sh.bumpSlot, 3);
  EXPECT_FLOAT_EQ(sh.diffuse[0], 0xAA / 255.0f);
  EXPECT_FALSE(sh.state.alphaTest);

  v[s::kSpecularExponent] = bitsFromFloat(0);
  sh.setFromParameters(c);
  // An exponent of 0 becomes 0.0001 rather than 0.
  EXPECT_EQ(sh.specularExponent, 0.0001f);
}

// Copying from another uber-shader takes the settings but not programKey or the linked program, so
// b compiles its own program on its next bind. A copy from a plain KShader is ignored, so the
// diffuse colour stays red.
TEST_F(SuperShaderTest, CopyFromTakesSettingsButNotTheProgram) {
  KSuperShader a, b;
  a.baseSlot = 3, a.fresnel = true, a.fresnelParams[2] = 7, a.indexOfRefraction = 1.5f;
  a.diffuse = {1, 0, 0, 1};
  a.bind(0);
  a.unbind();
  b.copyFrom(a);
  EXPECT_EQ(b.baseSlot, 3);
  EXPECT_TRUE(b.fresnel);
  EXPECT_EQ(b.fresnelParams[2], 7.0f);
  EXPECT_EQ(b.indexOfRefraction, 1.5f);
  EXPECT_EQ(b.diffuse[0], 1.0f);
  EXPECT_TRUE(b.programKey.empty());
  EXPECT_FALSE(b.program.linked());
  EXPECT_EQ(b.kind, kShaderSuper);

  KShader plain;
  plain.diffuse = {0, 1, 0, 1};
  b.copyFrom(plain);  // only from another uber-shader
  EXPECT_EQ(b.diffuse[0], 1.0f);
}

// A folder holding v13.txt and p13.txt overrides the built-ins. A fragment file missing a
// semicolon fails to compile: the error is logged under its header, no program is bound, and bind
// falls back to fixed-function lighting, which unbind turns off again.
TEST_F(SuperShaderTest, SyntaxErrorInTheFilesLogsAndDrawsFixedFunction) {
  test::TempDir dir;
  const SuperShaderSources builtIn = superShaderSources();
  ASSERT_TRUE(builtIn.builtIn);
  dir.write("shaders/v13.txt", builtIn.vertex);
  dir.write("shaders/p13.txt", "void main() { gl_FragColor = vec4(1.0) }\n");
  setSuperShaderFolder(dir.file("shaders"));
  KSuperShader sh;
  sh.diffuse = {1, 0, 0, 1};
  sh.bind(0);
  EXPECT_FALSE(sh.program.linked());
  EXPECT_NE(logged.find("Fragment Shader Compile Error:\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("error"), std::string::npos) << logged;
  EXPECT_EQ(currentProgram(), 0);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));  // lit by the fixed-function pipeline
  sh.unbind();
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

  // A readable pair of files is what gets compiled.
  dir.write("shaders/p13.txt", builtIn.fragment);
  // Setting the folder again re-reads the files. builtIn turning false shows that the folder's
  // pair is now in use.
  setSuperShaderFolder(dir.file("shaders"));
  EXPECT_FALSE(superShaderSources().builtIn);
  lightTable().numLights = 1;  // a new list recompiles from the mended file
  sh.bind(0);
  EXPECT_TRUE(sh.program.linked()) << logged;
  sh.unbind();
}

// Until a program is installed for index 3, binding the plain shader leaves program 0 current and
// changes no state, not even the depth test it would disable.
TEST_F(SuperShaderTest, PlainShaderUsesItsFixedProgramOnlyWhenAvailable) {
  releaseFixedPrograms();
  KShader plain;
  plain.programIndex = 3;
  plain.param[0] = 0.5f;
  plain.state.depthTest = false;
  glEnable(GL_DEPTH_TEST);
  plain.bind(0);
  EXPECT_EQ(currentProgram(), 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));  // no state change at all
  plain.unbind();

  ShaderProgram p;
  ASSERT_TRUE(p.compile("void main() { gl_Position = ftransform(); }",
                        "uniform vec4 param; uniform vec4 param2; uniform sampler2D t0;\n"
                        "void main() { gl_FragColor = param + param2 + texture2D(t0, vec2(0.5)); }"));
  // The handle is saved before p is moved into the fixed-program table.
  const GLhandleARB handle = p.program;
  installFixedProgram(3, std::move(p));
  plain.setTexture(textures[0].get(), 0);
  // With the program installed, bind makes it current, applies the shader's state (depth test off)
  // and uploads param. unbind then restores program 0 and the depth test.
  plain.bind(0);
  EXPECT_EQ(currentProgram(), GLint(handle));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  float v[4] = {};
  glx().glGetUniformfvARB(handle, glx().glGetUniformLocationARB(handle, "param"), v);
  EXPECT_EQ(v[0], 0.5f);
  plain.unbind();
  EXPECT_EQ(currentProgram(), 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // Releasing the fixed programs here means later tests start with none installed.
  releaseFixedPrograms();
}

// createShader builds each known kind with the matching dynamic type and returns null for any
// other kind, such as 3.
TEST(ShaderFactory, MakesEachKind) {
  std::unique_ptr<KShader> plain = createShader(kShaderPlain), super = createShader(kShaderSuper);
  ASSERT_TRUE(plain && super);
  EXPECT_EQ(plain->kind, kShaderPlain);
  EXPECT_EQ(super->kind, kShaderSuper);
  EXPECT_NE(dynamic_cast<KSuperShader*>(super.get()), nullptr);
  EXPECT_EQ(createShader(3), nullptr);
}

}  // namespace
}  // namespace quib
