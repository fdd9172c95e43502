// Render passes at 720 x 480: each single-pass post-processing operator
// against a plain textured full-view quad of the same size, and the
// off-screen camera of a scene against drawing that scene on screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/bits.h"
#include "engine/context.h"
#include "gpu/ktexture.h"
#include "gpu/shader_program.h"
#include "gpu/shared_targets.h"
#include "material/postprocess.h"
#include "material/texture_pass.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "platform/gl.h"
#include "support/bench_support.h"
#include "scene/klight.h"
#include "scene/kscene.h"
#include "scene/offscreen.h"
#include "scene/operators.h"

namespace quib {
namespace {

// The size of every target here: glContext passes it as the window and viewport size, and the
// input picture and each output are rendered at it.
constexpr int kWidth = 720, kHeight = 480;

// The picture the passes filter, made once for the run.
std::unique_ptr<KTexture>& benchImage() {
  // A function-local static, so the texture is made on first use and kept across every benchmark
  // in the run; inputImage fills it, and the release registered with beforeClose empties it while
  // the GL context is still current.
  static std::unique_ptr<KTexture> image;
  return image;
}

bool glContext() { return bench::glContext(kWidth, kHeight); }

uint32_t bits(float f) { return bitsFromFloat(f); }

// A 720 x 480 picture to filter.
KTexture& inputImage() {
  std::unique_ptr<KTexture>& image = benchImage();
  // Built only once; later calls return the same texture. The beforeClose registration sits inside
  // this branch, so the release is queued once per run.
  if (!image) {
    image = std::make_unique<KTexture>();
    bench::beforeClose([] { benchImage().reset(); });
    // The clear is issued between beginRender and endRender, so the picture is a single flat
    // colour.
    image->beginRender(kWidth, kHeight, false, true, 0, true, true);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    image->endRender();
  }
  return *image;
}

// The reference: the input drawn once into a target of its size.
void BM_PlainTexturedQuad(benchmark::State& state) {
  if (!glContext()) return state.SkipWithError("no GL context");
  KTexture& input = inputImage();
  KTexture flat, out;
  // Done before the loop, so each timed iteration is only the render into out.
  shareFlat(flat, input);
  for (auto _ : state) {
    out.beginRender(kWidth, kHeight, false, true, 0, false, true);
    drawWithMaterial(flat, 0);
    out.endRender();
    // glFinish waits for the GL work to complete, so each iteration's time includes the drawing
    // itself and not just the issuing of commands.
    glFinish();
  }
}
BENCHMARK(BM_PlainTexturedQuad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Shared driver for the pass benchmarks. It stores params as float bit patterns in the first slots
// of a 16-slot value table, binds the input picture as the one texture input and out as the
// output, then times execute followed by glFinish. params must hold at most 16 entries; the unused
// slots stay 0.
void runPass(benchmark::State& state, void (*execute)(ExecutionContext&),
             std::vector<float> params) {
  if (!glContext()) return state.SkipWithError("no GL context");
  KTexture& input = inputImage();
  KTexture out;
  std::vector<uint32_t> values(16, 0);
  // Each value goes through bits, so integers in a list such as 23 reach the pass as the bit
  // pattern of 23.0f, not of the integer 23.
  for (size_t i = 0; i < params.size(); ++i) values[i] = bits(params[i]);
  ExecutionContext c;
  // The context points into values, which stays alive until this call returns.
  c.currentValues = values.data();
  c.textureInputs = {&input};
  c.inputCount = 1;
  c.textureOutput = &out;
  for (auto _ : state) {
    execute(c);
    glFinish();
  }
}

void BM_PPBRCR(benchmark::State& s) { runPass(s, executePPBRCR, {0.1f, 1.2f, 1.1f, 0.1f, 23, 0}); }
void BM_PPHSI(benchmark::State& s) { runPass(s, executePPHSI, {1, 30, 1, 0, 1, 0}); }
void BM_PPSharpen(benchmark::State& s) { runPass(s, executePPSharpen, {1, 1}); }
void BM_PPEdgeDetect(benchmark::State& s) { runPass(s, executePPEdgeDetect, {1, 1, 0.5f}); }
void BM_PPPosterize(benchmark::State& s) { runPass(s, executePPPosterize, {4}); }
void BM_PPDisplace(benchmark::State& s) { runPass(s, executePPDisplace, {100, 100, 0, 0, 0}); }
BENCHMARK(BM_PPBRCR)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PPHSI)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PPSharpen)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PPEdgeDetect)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PPPosterize)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PPDisplace)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A lit scene of 64 tori (about 25,000 faces).
std::unique_ptr<KObject> torus(float x, float y, int rings, int segments) {
  return bench::torus(rings, segments, 0.6f, 0.2f, x, y);
}

// Owns what the scene points at: scene keeps raw pointers to list and light, so a BenchScene must
// stay where it was built.
struct BenchScene {
  ObjectList list;
  KLight light;
  KScene scene;
  BenchScene() {
    // An 8 x 8 grid 2 units apart. i % 8 gives x from -7 to 7, and i / 8 gives y from 10 to 24;
    // for example, i = 9 sits at (-5, 12). Each torus has 20 x 10 quads, or 400 triangles, so the
    // scene has 25,600 faces.
    for (int i = 0; i < 64; ++i)
      list.append(torus(static_cast<float>(i % 8) * 2 - 7, 10 + static_cast<float>(i / 8) * 2,
                        20, 10));
    light.setPosition({0.3f, -1, 1, 0});
    scene.objectLists.push_back(&list);
    scene.lights.push_back(&light);
  }
};

// Camera parameters: at (0, 0, 6) looking along +y, tilted down.
std::vector<uint32_t> cameraValues() {
  std::vector<uint32_t> v = {bits(0),  bits(0), bits(6), bits(0), bits(-30), bits(0),
                             bits(60), 10,      20000,   0xFF101018u, 1,
                             2 /* OffscreenRes: the viewport */, 0, 10, 10, 0, 1, 1};
  // Padded to 32 entries, with zeros after the listed ones.
  v.resize(32, 0);
  return v;
}

void drawScene(benchmark::State& state, bool offscreen) {
  if (!glContext()) return state.SkipWithError("no GL context");
  BenchScene bench;
  KTexture out;
  std::vector<uint32_t> values = cameraValues();
  ExecutionContext c;
  c.currentValues = values.data();
  c.sceneInputs = {&bench.scene};
  c.textureOutput = &out;
  for (auto _ : state) {
    // Both paths get the same context and values, so the two timings differ only in which camera
    // operator runs.
    if (offscreen) {
      executeOffscreenCamera(c);
    } else {
      executeCamera(c);
    }
    glFinish();
  }
}

void BM_SceneOnScreen(benchmark::State& s) { drawScene(s, false); }
void BM_SceneOffscreenCamera(benchmark::State& s) { drawScene(s, true); }
BENCHMARK(BM_SceneOnScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SceneOffscreenCamera)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace quib
