// Rendering speed: building a large shadow volume on one core, a frame of
// the bundled demo at 720 × 480 on the software renderer (run from the
// build folder, or name the document in QUIB_DEMO), and what stencil
// shadows add to a frame: shadowed and unshadowed frames alternate in one
// run, so that a busy machine slows both alike.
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
#include "mesh/object_list.h"
#include "mesh/shadow_volume.h"
#include "platform/gl.h"
#include "support/bench_support.h"
#include "scene/klight.h"
#include "scene/kcamera.h"
#include "scene/kscene.h"

namespace quib {
namespace {

// A closed torus of rings × segments quads: 2 × rings × segments faces.
std::unique_ptr<KObject> torus(int rings, int segments) { return bench::torus(rings, segments, 3, 1); }

// A closed box of half-sides hx, hy, hz whose top lies at z = 0.
std::unique_ptr<KObject> slab(float hx, float hy, float hz) {
  auto mesh = std::make_unique<KObject>();
  for (int i = 0; i < 8; ++i) {
    Vertex v;
    v.position = {i & 1 ? hx : -hx, i & 2 ? hy : -hy, i & 4 ? 0 : -2 * hz, 1};
    mesh->vertices.push_back(v);
  }
  // Quads wound counter-clockwise seen from outside.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) {
    Face f;
    f.cornerCount = 3;
    f.smoothGroups = 1;
    f.v[0] = q[0], f.v[1] = q[1], f.v[2] = q[2];
    mesh->faces.push_back(f);
    f.v[1] = q[2], f.v[2] = q[3];
    mesh->faces.push_back(f);
  }
  mesh->ComputeNormals();
  mesh->UpdateBounds();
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

// The demo document: QUIB_DEMO, else the built example (run from the build
// folder).
const char* demoPath() {
  const char* path = std::getenv("QUIB_DEMO");
  return path ? path : "examples/demo.quib";
}

OperatorRegistry boundCatalog() {
  OperatorRegistry catalog;
  catalog.build();
  registerAllOperators(catalog);
  return catalog;
}

// A cleared frame as the idle player shows it: clear and swap, which off
// screen waits for the frame to be done.
void BM_ClearedFrame720x480(benchmark::State& state) {
  if (!bench::glContext(720, 480)) return state.SkipWithError("no GL window");
  for (auto _ : state) {
    glClearColor(0.05f, 0.05f, 0.05f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bench::swapBuffers();
  }
}
BENCHMARK(BM_ClearedFrame720x480)->Unit(benchmark::kMillisecond);

double median(std::vector<double> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Frames come in blocks of eight, shadowed and unshadowed by turns; the
// first frame of a block settles the change and is not counted.
struct ShadowCost {
  std::vector<double> shadowed, unshadowed;
  static constexpr int kBlock = 8;

  bool shadowsOn(int64_t frame) const { return (frame / kBlock) % 2 == 0; }
  bool counted(int64_t frame) const { return frame % kBlock != 0; }
  void add(int64_t frame, double ms) {
    if (counted(frame)) (shadowsOn(frame) ? shadowed : unshadowed).push_back(ms);
  }
  void report(benchmark::State& state) const {
    const double with = median(shadowed), without = median(unshadowed);
    state.counters["shadowed_ms"] = with;
    state.counters["unshadowed_ms"] = without;
    state.counters["ratio"] = without > 0 ? with / without : 0;
  }
};

// One frame of the demo as the player runs it (the root re-evaluated, GL
// finished), without the buffer swap. Reports the median frame time.
void BM_DemoFrame720x480(benchmark::State& state) {
  if (!bench::glContext(720, 480)) return state.SkipWithError("no GL window");
  const OperatorRegistry catalog = boundCatalog();
  Document document;
  if (loadDocument(demoPath(), catalog, document) == 0 || !document.root) {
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
  state.counters["median_ms"] = median(times);
  document.clear();
}
BENCHMARK(BM_DemoFrame720x480)->Unit(benchmark::kMillisecond)->Iterations(200);

// The demo's frame with and without its shadows: every light's shadow
// opacity is zeroed in the unshadowed blocks.
void BM_DemoShadowCost720x480(benchmark::State& state) {
  if (!bench::glContext(720, 480)) return state.SkipWithError("no GL window");
  const OperatorRegistry catalog = boundCatalog();
  Document document;
  if (loadDocument(demoPath(), catalog, document) == 0 || !document.root) {
    state.SkipWithError("the demo document does not load (run from the build folder or set QUIB_DEMO)");
    return;
  }
  struct Opacity {
    OperatorNode* node;
    int slot;
    uint32_t value;
  };
  std::vector<Opacity> opacities;
  for (const auto& node : document.nodes) {
    if (const NodeParam* p = node->findParam("ShadowOpacity")) {
      opacities.push_back({node.get(), p->slot, node->baseValues[p->slot]});
    }
  }
  ShadowCost cost;
  int64_t frame = 0;
  for (auto _ : state) {
    for (const Opacity& o : opacities) {
      o.node->baseValues[o.slot] = cost.shadowsOn(frame) ? o.value : 0;
      o.node->invalidate();
    }
    const auto start = std::chrono::steady_clock::now();
    document.root->invalidate();
    document.root->update();
    glFinish();
    cost.add(frame++, millisecondsSince(start));
  }
  cost.report(state);
  document.clear();
}
BENCHMARK(BM_DemoShadowCost720x480)->Unit(benchmark::kMillisecond)->Iterations(160);

// A torus cloned 100 times over a ground slab, lit by a directional light,
// seen from above at 720 × 480; shadowed frames against unshadowed ones.
// Argument 1 turns the clones a little every frame, so that their volumes
// are rebuilt each time; 0 keeps the scene still.
void BM_ShadowedClones720x480(benchmark::State& state) {
  if (!bench::glContext(720, 480)) return state.SkipWithError("no GL window");
  ensureGLReady();
  ObjectList objects;
  objects.append(slab(45, 45, 0.5f));
  auto clones = torus(24, 12);  // 576 faces each
  clones->instances.clear();
  for (int i = 0; i < 100; ++i) {  // a 10 × 10 grid, 8.5 units apart
    const Vec3 at{static_cast<float>(i % 10 - 4.5f) * 8.5f, static_cast<float>(i / 10 - 4.5f) * 8.5f, 1};
    clones->instances.push_back({translationMatrix(at), true});
  }
  clones->SetTransform({0, 0, 0, 0}, {0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0}, {0, 0, 0, 0}, nullptr);
  clones->UpdateBounds();
  KObject* moving = clones.get();
  objects.append(std::move(clones));
  KLight light;
  light.setPosition(normalize(Vec4{0.4f, 0.3f, 1, 0}));
  light.position.w = 0;
  light.shadowOpacity = 0.5f;
  KScene scene;
  scene.objectLists.push_back(&objects);
  scene.lights.push_back(&light);

  ShadowCost cost;
  int64_t frame = 0;
  for (auto _ : state) {
    light.shadowOpacity = cost.shadowsOn(frame) ? 0.5f : 0;
    if (state.range(0) != 0) {
      const float turn = static_cast<float>(frame % 360);
      moving->SetTransform({0, 0, 0, 0}, {0, 0, turn, 0}, {0.25f, 0.25f, 0.25f, 0}, {0, 0, 0, 0},
                           nullptr);
    }
    const auto start = std::chrono::steady_clock::now();
    glViewport(0, 0, 720, 480);
    clearScreen({0.3f, 0.4f, 0.5f, 0});  // as a camera clears: the scene owns the depth
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(55, 720.0 / 480.0, 0.5, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, -45, 50, 0, 0, 0, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    scene.render();
    glFinish();
    cost.add(frame++, millisecondsSince(start));
  }
  cost.report(state);
}
BENCHMARK(BM_ShadowedClones720x480)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(96);

// The demo's first evaluation after loading, as the player's first frame
// runs it: every generator, filter and upload once. The load is not timed.
// Argument: the most bands (1: one core, 0: all).
void BM_DemoFirstEvaluation(benchmark::State& state) {
  setBandLimit(static_cast<int>(state.range(0)));
  if (!bench::glContext(720, 480)) return state.SkipWithError("no GL window");
  const OperatorRegistry catalog = boundCatalog();
  for (auto _ : state) {
    state.PauseTiming();
    Document document;
    if (loadDocument(demoPath(), catalog, document) == 0 ||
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
