// Rendering speed: building a large shadow volume on one core, and a frame
// of the bundled demo at 720 × 480 on the software renderer (run from the
// build folder, or name the document in QUIB_DEMO).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/operators.h"
#include "engine/catalog.h"
#include "engine/document.h"
#include "engine/node.h"
#include "engine/work_pool.h"
#include "mesh/kobject.h"
#include "mesh/shadow_volume.h"
#include "platform/gl.h"
#include "platform/gl_framework.h"
#include "platform/video.h"
#include "scene/klight.h"

namespace quib {
namespace {

// A closed torus of rings × segments quads: 2 × rings × segments faces.
std::unique_ptr<KObject> torus(int rings, int segments) {
  auto mesh = std::make_unique<KObject>();
  for (int r = 0; r < rings; ++r) {
    const float a = 6.2831855f * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const float b = 6.2831855f * static_cast<float>(s) / static_cast<float>(segments);
      Vertex v;
      v.position = {(3 + std::cos(b)) * std::cos(a), (3 + std::cos(b)) * std::sin(a), std::sin(b), 1};
      mesh->vertices.push_back(v);
    }
  }
  auto at = [&](int r, int s) { return (r % rings) * segments + (s % segments); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      Face f;
      f.cornerCount = 3;
      f.smoothGroups = 1;
      f.v[0] = at(r, s), f.v[1] = at(r + 1, s), f.v[2] = at(r + 1, s + 1);
      mesh->faces.push_back(f);
      f.v[1] = at(r + 1, s + 1), f.v[2] = at(r, s + 1);
      mesh->faces.push_back(f);
    }
  }
  mesh->ComputeNormals();
  return mesh;
}

void BM_ShadowVolume50kFaces(benchmark::State& state) {
  auto mesh = torus(250, 100);  // 50,000 faces
  KLight light;
  light.setPosition({0.3f, 0.2f, 1, 0});
  ShadowVolume volume;
  volume.build(*mesh, light);  // topology built once, as between frames
  for (auto _ : state) {
    volume.stale = true;
    volume.build(*mesh, light);
    benchmark::DoNotOptimize(volume.vertices.data());
  }
  state.counters["faces"] = static_cast<double>(mesh->FaceCount());
  state.counters["vertices"] = static_cast<double>(volume.end);
}
BENCHMARK(BM_ShadowVolume50kFaces)->Unit(benchmark::kMillisecond);

class BenchWindow : public GLFramework {
 public:
  bool initialise() override { return true; }
  void frame() override {}
  void resized() override {}
};

// A cleared frame as the idle player shows it: clear and swap, which off
// screen waits for the frame to be done.
void BM_ClearedFrame720x480(benchmark::State& state) {
  preferOffscreenVideo();
  VideoSession video;
  BenchWindow window;
  if (!video.ok() || !window.create("bench", 0, 0, 720, 480, 32, 60, false)) {
    state.SkipWithError("no GL window");
    return;
  }
  for (auto _ : state) {
    glClearColor(0.05f, 0.05f, 0.05f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.swapBuffers();
  }
}
BENCHMARK(BM_ClearedFrame720x480)->Unit(benchmark::kMillisecond);

// One frame of the demo as the player runs it (the root re-evaluated, GL
// finished), without the buffer swap. Reports the median frame time.
void BM_DemoFrame720x480(benchmark::State& state) {
  preferOffscreenVideo();
  VideoSession video;
  BenchWindow window;
  if (!video.ok() || !window.create("bench", 0, 0, 720, 480, 32, 60, false)) {
    state.SkipWithError("no GL window");
    return;
  }
  const char* path = std::getenv("QUIB_DEMO");
  OperatorRegistry catalog;
  catalog.build();
  registerAllOperators(catalog);
  Document document;
  if (loadDocument(path ? path : "examples/demo.quib", catalog, document) == 0 || !document.root) {
    state.SkipWithError("the demo document does not load (run from the build folder or set QUIB_DEMO)");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    document.root->invalidate();
    document.root->update();
    glFinish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  document.clear();
}
BENCHMARK(BM_DemoFrame720x480)->Unit(benchmark::kMillisecond)->Iterations(200);

// The demo's first evaluation after loading, as the player's first frame
// runs it: every generator, filter and upload once. The load is not timed.
// Argument: the most bands (1: one core, 0: all).
void BM_DemoFirstEvaluation(benchmark::State& state) {
  setBandLimit(static_cast<int>(state.range(0)));
  preferOffscreenVideo();
  VideoSession video;
  BenchWindow window;
  if (!video.ok() || !window.create("bench", 0, 0, 720, 480, 32, 60, false)) {
    state.SkipWithError("no GL window");
    return;
  }
  const char* path = std::getenv("QUIB_DEMO");
  OperatorRegistry catalog;
  catalog.build();
  registerAllOperators(catalog);
  for (auto _ : state) {
    state.PauseTiming();
    Document document;
    if (loadDocument(path ? path : "examples/demo.quib", catalog, document) == 0 ||
        !document.root) {
      state.SkipWithError("the demo document does not load");
      return;
    }
    glFinish();
    state.ResumeTiming();
    document.root->invalidate();
    document.root->update();
    glFinish();
    state.PauseTiming();
    document.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DemoFirstEvaluation)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quib
