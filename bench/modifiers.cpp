// Modifier speed targets, one core: Reduction of a 46,000-face mesh under
// 60 ms; Subdiv of a 20 × 20 Shape of type 5 at Div 4 under 40 ms and of a
// Box at Div 5 under 10 ms; an animated chain Twist → Bend → Taper →
// Vertex Noize over 50,000 vertices under 5 ms a frame. BuildTopology
// reports each build on standard output; run with --benchmark_out to keep
// the figures apart.
#include <benchmark/benchmark.h>

#include <memory>

#include "mesh/kobject.h"
#include "mesh/reduction.h"

namespace quib {
namespace {

std::unique_ptr<KObject> shape(int32_t tessX, int32_t tessY, int32_t type) {
  auto mesh = std::make_unique<KObject>();
  mesh->BuildShape(tessX, tessY, {1, 1, 1, 0}, {0, 1, 1, 0}, type, 0, 0);
  return mesh;
}

// Each iteration works on a fresh copy, made and freed outside the timing.
template <class Work>
void onCopies(benchmark::State& state, const KObject& source, Work work) {
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<KObject>();
    const_cast<KObject&>(source).CopyTo(copy.get(), CopyAll);
    state.ResumeTiming();
    work(*copy);
    benchmark::DoNotOptimize(copy->faces.data());
    state.PauseTiming();
    state.counters["faces"] = copy->FaceCount();
    copy.reset();
    state.ResumeTiming();
  }
}

void Reduction46000Faces(benchmark::State& state) {
  static const auto torus = shape(200, 115, 4);
  onCopies(state, *torus, [](KObject& m) { m.Reduce(20.0f / 255); });
}
BENCHMARK(Reduction46000Faces)->Unit(benchmark::kMillisecond);

// The collapse order alone, without applying it and the normals after.
void CollapseOrder46000Faces(benchmark::State& state) {
  static const auto torus = shape(200, 115, 4);
  for (auto _ : state) {
    ProgressiveMesh pm(*torus);
    const CollapseOrder order = collapseOrder(pm, pm.collapseSequence());
    benchmark::DoNotOptimize(order.collapseMap.data());
  }
}
BENCHMARK(CollapseOrder46000Faces)->Unit(benchmark::kMillisecond);

void SubdivShape5Div4(benchmark::State& state) {
  static const auto source = shape(20, 20, 5);
  onCopies(state, *source, [](KObject& m) { m.Subdivide(4, 0, 0); });
}
BENCHMARK(SubdivShape5Div4)->Unit(benchmark::kMillisecond);

void SubdivBoxDiv5(benchmark::State& state) {
  static const auto box = shape(0, 0, 6);
  onCopies(state, *box, [](KObject& m) { m.Subdivide(5, 0, 0); });
}
BENCHMARK(SubdivBoxDiv5)->Unit(benchmark::kMillisecond);

// Every node of the chain re-runs each frame: it re-copies the geometry
// from the node before (copy mask 4) and deforms it with a new angle.
void AnimatedChain50000Vertices(benchmark::State& state) {
  static const auto source = shape(250, 200, 4);
  KObject twist, bend, taper, noise;
  float frame = 0;
  for (auto _ : state) {
    frame += 1;
    source->CopyTo(&twist, CopyGeometry);
    twist.Twist({}, 2, 0.01f * frame);
    twist.CopyTo(&bend, CopyGeometry);
    bend.Bend(0, 0.5f + 0.001f * frame);
    bend.CopyTo(&taper, CopyGeometry);
    taper.Taper(2, 5, 0.3f, 0.1f);
    taper.CopyTo(&noise, CopyGeometry);
    noise.VertexNoise(0, 7, 0.1f, 0.1f, 0.1f, 0.2f);
    benchmark::DoNotOptimize(noise.vertices.data());
  }
  state.counters["vertices"] = noise.VertexCount();
}
BENCHMARK(AnimatedChain50000Vertices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
