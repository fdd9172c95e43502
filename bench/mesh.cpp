// Mesh speed targets, one core: topology plus smoothed normals of a
// 50,000-face mesh under 15 ms, Sponge at 3 iterations under 30 ms, Clone
// of 12,000 instances under 5 ms. BuildTopology reports each build on
// standard output; run with --benchmark_out to keep the figures apart.
#include <benchmark/benchmark.h>

#include "mesh/kobject.h"

namespace quib {
namespace {

// A torus of 200 × 125 vertices: 50,000 triangles.
KObject& torus() {
  static KObject mesh;
  if (mesh.faces.empty()) mesh.BuildShape(200, 125, {1, 1, 1, 0}, {0, 1, 1, 0}, 4, 0, 0);
  return mesh;
}

void TopologyAndSmoothedNormals(benchmark::State& state) {
  KObject& mesh = torus();
  for (auto _ : state) {
    mesh.topologyDirty = 1;
    mesh.ComputeNormals();
    benchmark::DoNotOptimize(mesh.faces.data());
  }
  state.counters["faces"] = mesh.FaceCount();
}
BENCHMARK(TopologyAndSmoothedNormals)->Unit(benchmark::kMillisecond);

void SpongeThreeIterations(benchmark::State& state) {
  for (auto _ : state) {
    KObject mesh;
    mesh.BuildSponge(3, static_cast<float>(state.range(0)) * 0.01f, 0, 7);
    benchmark::DoNotOptimize(mesh.vertices.data());
    state.counters["faces"] = mesh.FaceCount();
  }
}
BENCHMARK(SpongeThreeIterations)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

void CloneInstances(benchmark::State& state) {
  KObject mesh;
  mesh.BuildShape(0, 0, {}, {}, 6, 0, 0);
  for (auto _ : state) {
    mesh.SetInstances({1, 0, 0, 0}, {0, 0, 3, 0}, {1.01f, 1, 1, 0}, static_cast<int32_t>(state.range(0)),
                      12000, 1, 0.5f);
    benchmark::DoNotOptimize(mesh.instances.data());
  }
}
BENCHMARK(CloneInstances)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
