// Operators at parameters far beyond authored ones, on one core: each must
// finish a frame in under 2 s, its cost growing with what it writes rather
// than with the parameter. Blur: a radius of four sides at side 4096 and 64
// iterations (argument: the boundary; wrapped, the image settles after four
// iterations; clamped, each window ends in a ramp between the line's edge
// values and the image settles only after about forty). Shape: TessX 65,535 (poles with 65,535 faces each, corner
// normals included). Cellular: 65,536 cells at side 4096, every distance
// function. Smooth: 4,096 passes over a sphere and a torus.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/filters.h"
#include "bitmap/generators.h"
#include "bitmap/slots.h"
#include "engine/bits.h"
#include "engine/context.h"
#include "engine/work_pool.h"
#include "mesh/kobject.h"

namespace quib {
namespace {

constexpr int kSide = 4096;

// One core: the bitmap work pool runs every band on the calling thread.
struct OneCore {
  int saved = bandLimit();
  OneCore() { setBandLimit(1); }
  ~OneCore() { setBandLimit(saved); }
};

void BM_BlurFourSidesSixtyFourIterations(benchmark::State& state) {
  OneCore one;
  Bitmap input, output;
  input.allocate(kSide);
  for (int64_t i = 0; i < input.valueCount; ++i) input.pixels[i] = static_cast<float>(i % 251) / 251.0f;
  std::vector<uint32_t> slots(64, 0);
  // Radii in 512-pixel units: 2048 of them are 16,384 pixels at side 4096.
  slots[slots::Blur::kX] = 2048;
  slots[slots::Blur::kY] = 2048;
  slots[slots::Blur::kMul] = 32;
  slots[slots::Blur::kIterations] = 64;
  slots[slots::Blur::kBoundary] = static_cast<uint32_t>(state.range(0));
  ExecutionContext c;
  c.currentValues = slots.data();
  c.bitmapOutput = &output;
  c.inputCount = 1;
  c.bitmapInputs.push_back(&input);
  for (auto _ : state) {
    executeBlur(c);
    benchmark::DoNotOptimize(output.pixels);
  }
}
BENCHMARK(BM_BlurFourSidesSixtyFourIterations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ShapeTessX65535(benchmark::State& state) {
  for (auto _ : state) {
    KObject mesh;
    mesh.BuildShape(65535, static_cast<int32_t>(state.range(0)), {1, 1, 1, 0}, {0, 1, 1, 0},
                    static_cast<int32_t>(state.range(1)), 0, 0);
    mesh.ComputeNormals();
    benchmark::DoNotOptimize(mesh.faces.data());
    state.counters["faces"] = mesh.FaceCount();
  }
}
// Capped tube (type 0: caps of 65,535 faces around one vertex), sphere
// (type 3: poles of 65,535 faces) and torus (type 4) at a few rings.
BENCHMARK(BM_ShapeTessX65535)
    ->Args({4, 0})
    ->Args({4, 3})
    ->Args({8, 3})
    ->Args({4, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A generator at the given slots, timed with its output's allocation.
void timeGenerator(benchmark::State& state, void (*execute)(ExecutionContext&),
                   std::vector<uint32_t> slots) {
  Bitmap output;
  ExecutionContext c;
  c.currentValues = slots.data();
  c.bitmapOutput = &output;
  for (auto _ : state) {
    execute(c);
    benchmark::DoNotOptimize(output.pixels);
  }
}

void BM_Cellular65536Cells(benchmark::State& state) {
  OneCore one;
  std::vector<uint32_t> slots(64, 0);
  slots[slots::Cellular::kSize] = 8;  // 2^(8 + 4) = 4096
  slots[slots::Cellular::kCells] = 65536;
  slots[slots::Cellular::kFunc] = static_cast<uint32_t>(state.range(0));
  slots[slots::Cellular::kAmp] = 400;
  slots[slots::Cellular::kBasis] = bitsFromFloat(1.0f);
  slots[slots::Cellular::kBasis + 1] = bitsFromFloat(0.5f);
  timeGenerator(state, executeCellular, std::move(slots));
}
BENCHMARK(BM_Cellular65536Cells)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// The random walks at their caps: Motion's walk stops at 2^28 steps,
// Points at 2^24 points. Arguments: Motion's Probability and WalkLength
// (a jump every move of up to 256 steps; never a jump, so a move is a step).
void BM_MotionAtItsStepCap(benchmark::State& state) {
  std::vector<uint32_t> slots(64, 0);
  slots[slots::Motion::kSize] = 8;  // 4096
  slots[slots::Motion::kIterations] = 0x7FFFFFFF;
  slots[slots::Motion::kSeed] = 7;
  slots[slots::Motion::kProbability] = static_cast<uint32_t>(state.range(0));
  slots[slots::Motion::kWalkLength] = static_cast<uint32_t>(state.range(1));
  timeGenerator(state, executeMotion, std::move(slots));
}
BENCHMARK(BM_MotionAtItsStepCap)
    ->Args({0, 255})
    ->Args({0xFFFFFFFE, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PointsAtTheirCap(benchmark::State& state) {
  std::vector<uint32_t> slots(64, 0);
  slots[slots::Points::kSize] = 8;  // 4096
  slots[slots::Points::kCount] = 0x7FFFFFFF;
  slots[slots::Points::kColor] = 0xFFFFFFFF;
  timeGenerator(state, executePoints, std::move(slots));
}
BENCHMARK(BM_PointsAtTheirCap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Smooth4096Passes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    KObject mesh;
    mesh.BuildShape(256, 128, {1, 1, 1, 0}, {0, 1, 1, 0}, static_cast<int32_t>(state.range(0)), 0, 0);
    state.ResumeTiming();
    mesh.Smooth(4096, static_cast<int32_t>(state.range(1)));
    benchmark::DoNotOptimize(mesh.vertices.data());
    state.counters["vertices"] = mesh.VertexCount();
  }
}
// Sphere (type 0) and torus (type 4), at full and half strength.
BENCHMARK(BM_Smooth4096Passes)
    ->Args({0, 255})
    ->Args({0, 128})
    ->Args({4, 255})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace quib
