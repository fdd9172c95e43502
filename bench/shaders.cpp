// The uber-shader's cost: the demo frame with its ShaderMaterial orb against
// the same frame with a fixed-function Material in its place (720 × 480 on
// the software renderer), and compiling every permutation the tests cover
// once. Run from the build folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/operators.h"
#include "engine/catalog.h"
#include "engine/document.h"
#include "engine/node.h"
#include "gpu/ktexture.h"
#include "material/ksupershader.h"
#include "material/light_table.h"
#include "material/supershader_sources.h"
#include "platform/gl.h"
#include "support/bench_support.h"
#include "tools/quibtool.h"

namespace quib {
namespace {

// Reads the whole file as bytes. A missing file gives an empty string, which the JSON parse then
// rejects by throwing.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The demo with the orb as written, or drawn by a fixed-function Material
// of the same colours and textures (the cube map by reflection-map texture
// generation).
std::string demoJson(bool fixedFunction) {
  // The path is fixed at build time through QUIB_SOURCE_DIR, so it does not depend on the working
  // directory.
  nlohmann::json doc = nlohmann::json::parse(readText(QUIB_SOURCE_DIR "/examples/demo.json"));
  if (fixedFunction) {
    for (auto& node : doc["nodes"]) {
      // Only nodes labelled "orb" change. Their class and params are replaced outright, so any
      // other params the orb had are dropped.
      if (node["label"] != "orb") continue;
      node["class"] = "Material";
      node["params"] = {{"Diffuse", "#FF2050C0"}, {"Ambient", "#FF303030"},
                        {"Specular", "#FFFFFFFF"}, {"SpecularExponent", 64}};
    }
  }
  return doc.dump();
}

// Keeps the registry and the document together. open must succeed before frame is called, because
// frame dereferences document.root.
struct DemoRun {
  OperatorRegistry catalog;
  Document document;

  // Empty when all went well, else why not.
  std::string open(bool fixedFunction) {
    if (!bench::glContext(720, 480)) return "no GL window";
    // The catalog is built and registered before the JSON is turned into document bytes, because
    // that build takes the catalog.
    catalog.build();
    registerAllOperators(catalog);
    std::string error;
    const auto bytes = buildDocumentFromJsonText(demoJson(fixedFunction), QUIB_SOURCE_DIR "/examples",
                                                 catalog, error);
    if (!bytes) return "the demo does not build: " + error;
    // The bytes reach loadDocument through a file in the working directory, and each variant has
    // its own name.
    const std::string path = fixedFunction ? "bench_demo_fixed.quib" : "bench_demo_shader.quib";
    std::ofstream(path, std::ios::binary) << *bytes;
    if (loadDocument(path, catalog, document) == 0 || !document.root) return "the demo does not load";
    return {};
  }
  double frame() {
    const auto start = std::chrono::steady_clock::now();
    document.root->invalidate();
    document.root->update();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

void demoFrame(benchmark::State& state, bool fixedFunction) {
  DemoRun run;
  if (const std::string why = run.open(fixedFunction); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  // Three untimed frames go first, so compiles fall outside the measurement. The count is taken
  // after them, so "recompiles" reports only compiles during the timed frames.
  for (int i = 0; i < 3; ++i) run.frame();  // compiles happen here
  const int64_t compiles = superShaderCompileCount();
  std::vector<double> times;
  for (auto _ : state) times.push_back(run.frame());
  std::sort(times.begin(), times.end());
  // The middle element of the sorted times; with 150 iterations it is times[75], the 76th fastest
  // frame.
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["recompiles"] = static_cast<double>(superShaderCompileCount() - compiles);
  run.document.clear();
}

void BM_DemoFrameShaderMaterialOrb(benchmark::State& state) { demoFrame(state, false); }
void BM_DemoFrameFixedFunctionOrb(benchmark::State& state) { demoFrame(state, true); }
BENCHMARK(BM_DemoFrameFixedFunctionOrb)->Unit(benchmark::kMillisecond)->Iterations(150);
BENCHMARK(BM_DemoFrameShaderMaterialOrb)->Unit(benchmark::kMillisecond)->Iterations(150);

// Every single switch and every pair of them, as define lists.
std::set<std::string> permutations(std::vector<KTexture>& textures) {
  using Setter = void (*)(KSuperShader&);
  // Sixteen setters. Each turns on one switch, some together with the slot it needs, and the
  // light-count setters change the global lightTable rather than the shader.
  const std::vector<Setter> switches = {
      [](KSuperShader&) { lightTable().numLights = 1; },
      [](KSuperShader&) { lightTable().numLights = 2; },
      [](KSuperShader&) { lightTable().numLights = 8; },
      [](KSuperShader& s) { s.reflectionSlot = 1; },
      [](KSuperShader& s) { s.reflectionSlot = 1, s.fresnel = true; },
      [](KSuperShader& s) { s.reflectionSlot = 1, s.clearCoatReflections = true; },
      [](KSuperShader& s) { s.reflectionSlot = 1, s.coloredReflections = true; },
      [](KSuperShader& s) { s.refractionSlot = 2; },
      [](KSuperShader& s) { s.baseSlot = 3; },
      [](KSuperShader& s) { s.baseSlot = 3, s.baseTextureScreenSpace = true; },
      [](KSuperShader& s) { s.displaceSlot = 4; },
      [](KSuperShader& s) { s.displaceSlot = 4, s.displaceDestination = 1; },
      [](KSuperShader& s) { s.specularSlot = 5; },
      [](KSuperShader& s) { s.transparencySlot = 6, s.transparencyChannel = 0; },
      [](KSuperShader& s) { s.bumpSlot = 7; },
      [](KSuperShader& s) { s.flakeSlot = 8; },
  };
  std::set<std::string> lists;
  // j starts at i, so the loops also apply each switch with itself: 16 + 120 = 136 runs. The set
  // drops repeated define lists; for example, numLights 1 then 2 gives the same list as 2 alone.
  for (size_t i = 0; i < switches.size(); ++i) {
    for (size_t j = i; j < switches.size(); ++j) {
      // Reset for each combination because lightTable is global and would otherwise carry the
      // previous light count into this shader.
      lightTable().numLights = 0;
      KSuperShader shader;
      // The shader takes pointers into the caller's vector, and every one of the kTextureSlotCount
      // slots is filled before the switches run.
      for (int slot = 0; slot < kTextureSlotCount; ++slot) shader.setTexture(&textures[size_t(slot)], slot);
      switches[i](shader);
      switches[j](shader);
      lists.insert(shader.buildDefines());
    }
  }
  return lists;
}

void BM_CompileEveryPermutationOnce(benchmark::State& state) {
  if (!bench::glContext(64, 64)) {
    state.SkipWithError("no GL window");
    return;
  }
  std::vector<KTexture> textures(kTextureSlotCount);
  const std::set<std::string> lists = permutations(textures);
  const SuperShaderSources& sources = superShaderSources();
  int failed = 0;
  // start is taken once, outside the loop, so ms covers every iteration and not a single pass.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const std::string& defines : lists) {
      ShaderProgram program;
      // The same define list is prepended to both stages. A failed compile adds 1 to failed and
      // the loop carries on.
      failed += !program.compile(defines + sources.vertex, defines + sources.fragment);
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["programs"] = static_cast<double>(lists.size());
  // Total time over programs times iterations; for example, 100 lists compiled once in 500 ms
  // gives 5 ms.
  state.counters["ms_per_program"] = ms / static_cast<double>(lists.size() * state.iterations());
  state.counters["failed"] = failed;
}
BENCHMARK(BM_CompileEveryPermutationOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quib
