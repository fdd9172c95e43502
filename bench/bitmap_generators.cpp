// Bitmap generators at sides 512 and 1024 (and Fill at 4096), in pixels per
// second, beside a plain memset of a buffer of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "bitmap/slots.h"
#include "engine/bits.h"
#include "engine/catalog.h"
#include "engine/context.h"
#include "engine/work_pool.h"

namespace quib {
namespace {

using namespace slots;

struct Call {
  std::vector<uint32_t> slots = std::vector<uint32_t>(64, 0);
  std::string text;
  Bitmap output;
  ExecutionContext context;

  // Stores the integer's bits unchanged, so a negative value such as -1 lands in the slot as
  // 0xFFFFFFFF. The slot index must be below 64, the size of the vector, because operator[] does
  // no bounds check.
  Call& set(int slot, int32_t v) {
    slots[slot] = static_cast<uint32_t>(v);
    return *this;
  }
  // Slots that a generator reads as floats take bitsFromFloat of the value rather than an integer
  // conversion of it.
  Call& setFloat(int slot, float f) {
    slots[slot] = bitsFromFloat(f);
    return *this;
  }
  // The context pointers are set again on every run, so they always point into this Call.
  // Generators not given text see a null text pointer, and every run writes into the same output
  // Bitmap.
  void run(ExecuteFn fn, bool withText) {
    context.currentValues = slots.data();
    context.text = withText ? &text : nullptr;
    context.bitmapOutput = &output;
    fn(context);
  }
};

// Returns the smallest n with 16 << n at least side. For example, 512 gives 5, 1024 gives 6 and
// 4096 gives 8, and a side that is not a power of two rounds up (600 gives 6, a side of 1024). Any
// side of 16 or less gives 0.
int sizeOfSide(int64_t side) {
  int size = 0;
  while ((int64_t{16} << size) < side) ++size;
  return size;
}

void runGenerator(benchmark::State& state, ExecuteFn fn, Call& call, bool withText = false) {
  // Slot 0 takes the side's exponent. It is set once before the timed loop, while the generator's
  // other slots keep the values the caller set.
  call.set(0, sizeOfSide(state.range(0)));
  for (auto _ : state) {
    call.run(fn, withText);
    // Marking the pixel pointer as used and clobbering memory keeps the compiler from dropping the
    // generator's writes as dead stores.
    benchmark::DoNotOptimize(call.output.pixels);
    benchmark::ClobberMemory();
  }
  // Items are iterations × side², so the rate reads as pixels per second.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_Memset(benchmark::State& state) {
  Bitmap b;
  b.allocate(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    // Clears valueCount floats of a buffer allocated once outside the loop, so its pages are
    // already touched after the first pass.
    std::memset(b.pixels, 0, static_cast<size_t>(b.valueCount) * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

// A memset of a buffer allocated afresh each time, as every generator's
// output was before bitmaps kept their storage: the first touch of new
// pages is part of the cost.
void BM_MemsetFresh(benchmark::State& state) {
  // Four floats per pixel, so side 512 gives 1,048,576 floats (4 MiB).
  const size_t count = static_cast<size_t>(state.range(0)) * state.range(0) * 4;
  for (auto _ : state) {
    // The array is allocated uninitialized and inside the timed loop, so both the allocation and
    // the first write to its pages are measured.
    std::unique_ptr<float[]> fresh(new float[count]);
    std::memset(fresh.get(), 0, count * sizeof(float));
    benchmark::DoNotOptimize(fresh.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

// Fill run again on its node's output, which keeps its storage; second
// argument: the most bands (1: one core, 0: all). BM_MemsetFresh is what a
// new block for every run costs.
void BM_Fill(benchmark::State& state) {
  setBandLimit(static_cast<int>(state.range(1)));
  Call c;
  // The colour constant exceeds INT32_MAX, so it is cast to a negative int32; set stores the same
  // bits back.
  c.set(Fill::kColor, static_cast<int32_t>(0xFF336699u));
  runGenerator(state, executeFill, c);
}
void BM_Checker(benchmark::State& state) {
  Call c;
  c.set(Checker::kU, 4).set(Checker::kV, 5);
  runGenerator(state, executeChecker, c);
}
void BM_Circle(benchmark::State& state) {
  Call c;
  // Positions and radii stay the same at every side, so the share of the image the shape covers
  // changes with the side.
  c.set(Circle::kPosX, 256)
      .set(Circle::kPosY, 256)
      .set(Circle::kInnerRadius, 200)
      .set(Circle::kOuterRadius, 256);
  runGenerator(state, executeCircle, c);
}
void BM_Rectangle(benchmark::State& state) {
  Call c;
  c.set(Rectangle::kPosX, 10)
      .set(Rectangle::kPosY, 10)
      .set(Rectangle::kSizeX, 400)
      .set(Rectangle::kSizeY, 400);
  runGenerator(state, executeRectangle, c);
}
void BM_Gradient(benchmark::State& state) {
  Call c;
  // range(1), either 0 or 1, toggles error diffusion.
  c.set(Gradient::kMin, 0)
      .set(Gradient::kMax, 511)
      .set(Gradient::kIntensityMin, 0)
      .set(Gradient::kIntensityMax, 255)
      .set(Gradient::kErrorDiffusion, static_cast<int32_t>(state.range(1)));
  runGenerator(state, executeGradient, c);
}
void BM_Plasma(benchmark::State& state) {
  Call c;
  // The twelve values fill consecutive slots starting at kScaleX.
  const float k[12] = {3, 5, 0.3f, 7, 2, -1, 6, 4, 0, 8, 5, 0};
  for (int i = 0; i < 12; ++i) c.setFloat(Plasma::kScaleX + i, k[i]);
  runGenerator(state, executePlasma, c);
}
void BM_Points(benchmark::State& state) {
  Call c;
  c.set(Points::kColor, -1).set(Points::kCount, 1000).set(Points::kSeed, 0);
  runGenerator(state, executePoints, c);
}
void BM_Maze(benchmark::State& state) {
  Call c;
  c.set(Maze::kStartPosX, 128)
      .set(Maze::kStartPosY, 147)
      .set(Maze::kSeed, 0)
      .set(Maze::kIterations, 2000)
      .set(Maze::kLength, 50)
      .set(Maze::kLengthVariation, 0);
  runGenerator(state, executeMaze, c);
}
void BM_Motion(benchmark::State& state) {
  Call c;
  c.set(Motion::kIterations, 1000)
      .set(Motion::kSeed, 0)
      .set(Motion::kWalkLength, 0)
      .set(Motion::kProbability, 0)
      .set(Motion::kType, 0);
  runGenerator(state, executeMotion, c);
}
void BM_Text(benchmark::State& state) {
  Call c;
  // The text reaches the generator only because runGenerator is called with withText set to true
  // below.
  c.text = "Quick text, wrapped over lines";
  c.set(Text::kPosX, 20)
      .set(Text::kPosY, 20)
      .set(Text::kFontSize, 64)
      .set(Text::kFont, 0)
      .set(Text::kAASampling, static_cast<int32_t>(state.range(1)));
  runGenerator(state, executeText, c, true);
}
void BM_Webpage(benchmark::State& state) {
  Call c;
  // Every slot but the size stays zero.
  runGenerator(state, executeWebpage, c);
}
void BM_Perlin(benchmark::State& state) {
  // The noise table is built before the timed loop, so its cost is left out of the measurement.
  noiseTable().build();
  Call c;
  c.set(Perlin::kOctave, 8)
      .set(Perlin::kSeed, 0)
      .set(Perlin::kAmpScale, 64)
      .set(Perlin::kFunc, static_cast<int32_t>(state.range(1)));
  runGenerator(state, executePerlin, c);
}
void BM_Cellular(benchmark::State& state) {
  Call c;
  c.set(Cellular::kCells, 64)
      .set(Cellular::kSeed, 0)
      .set(Cellular::kFunc, static_cast<int32_t>(state.range(1)))
      .set(Cellular::kAmp, 400)
      .set(Cellular::kVar, 0);
  c.setFloat(Cellular::kBasis, 1)
      .setFloat(Cellular::kBasis + 1, 0.5f)
      .setFloat(Cellular::kBasis + 2, 0);
  runGenerator(state, executeCellular, c);
}

// SIDES is appended after BENCHMARK(...), so each use expands to a chain of Arg and Unit calls.
// Lines that add more Arg calls after it still register those sides.
#define SIDES ->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Memset) SIDES->Arg(2048)->Arg(4096);
BENCHMARK(BM_MemsetFresh) SIDES->Arg(2048)->Arg(4096);
// The product gives eight runs: each of the four sides with a band limit of 1 and of 0.
BENCHMARK(BM_Fill)->ArgsProduct({{512, 1024, 2048, 4096}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checker) SIDES;
BENCHMARK(BM_Circle) SIDES;
BENCHMARK(BM_Rectangle) SIDES;
BENCHMARK(BM_Gradient)->ArgsProduct({{512, 1024}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plasma) SIDES;
BENCHMARK(BM_Points) SIDES;
BENCHMARK(BM_Maze) SIDES;
BENCHMARK(BM_Motion) SIDES;
BENCHMARK(BM_Text)->ArgsProduct({{512, 1024}, {0, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Webpage) SIDES;
BENCHMARK(BM_Perlin)->ArgsProduct({{512, 1024}, {0, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cellular)->ArgsProduct({{512, 1024}, {0, 3}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
