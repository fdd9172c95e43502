// Bitmap generators at sides 512 and 1024 (and Fill at 4096), in pixels per
// second, beside a plain memset of a buffer of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "engine/catalog.h"
#include "engine/context.h"

namespace quib {
namespace {

struct Call {
  std::vector<uint32_t> slots = std::vector<uint32_t>(64, 0);
  std::string text;
  Bitmap output;
  ExecutionContext context;

  Call& set(int slot, int32_t v) {
    slots[slot] = static_cast<uint32_t>(v);
    return *this;
  }
  Call& setFloat(int slot, float f) {
    std::memcpy(&slots[slot], &f, sizeof f);
    return *this;
  }
  void run(ExecuteFn fn, bool withText) {
    context.currentValues = slots.data();
    context.text = withText ? &text : nullptr;
    context.bitmapOutput = &output;
    fn(context);
  }
};

int sizeOfSide(int64_t side) {
  int size = 0;
  while ((int64_t{16} << size) < side) ++size;
  return size;
}

void runGenerator(benchmark::State& state, ExecuteFn fn, Call& call, bool withText = false) {
  call.set(0, sizeOfSide(state.range(0)));
  for (auto _ : state) {
    call.run(fn, withText);
    benchmark::DoNotOptimize(call.output.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_Memset(benchmark::State& state) {
  Bitmap b;
  b.allocate(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    std::memset(b.pixels, 0, static_cast<size_t>(b.valueCount) * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

// A memset of a buffer allocated afresh each time, as every generator's
// output is: the first touch of new pages is part of the cost.
void BM_MemsetFresh(benchmark::State& state) {
  Bitmap b;
  for (auto _ : state) {
    b.allocate(static_cast<int32_t>(state.range(0)));
    std::memset(b.pixels, 0, static_cast<size_t>(b.valueCount) * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

// Fill reallocates like every generator; the memset above uses a buffer
// allocated once, so the comparison is against the bare store bandwidth.
void BM_Fill(benchmark::State& state) {
  Call c;
  c.set(1, static_cast<int32_t>(0xFF336699u));
  runGenerator(state, executeFill, c);
}
void BM_Checker(benchmark::State& state) {
  Call c;
  c.set(1, 4).set(2, 5);
  runGenerator(state, executeChecker, c);
}
void BM_Circle(benchmark::State& state) {
  Call c;
  c.set(1, 256).set(2, 256).set(3, 200).set(4, 256);
  runGenerator(state, executeCircle, c);
}
void BM_Rectangle(benchmark::State& state) {
  Call c;
  c.set(1, 10).set(2, 10).set(3, 400).set(4, 400);
  runGenerator(state, executeRectangle, c);
}
void BM_Gradient(benchmark::State& state) {
  Call c;
  c.set(1, 0).set(2, 511).set(3, 0).set(4, 255).set(5, static_cast<int32_t>(state.range(1)));
  runGenerator(state, executeGradient, c);
}
void BM_Plasma(benchmark::State& state) {
  Call c;
  const float k[12] = {3, 5, 0.3f, 7, 2, -1, 6, 4, 0, 8, 5, 0};
  for (int i = 0; i < 12; ++i) c.setFloat(1 + i, k[i]);
  runGenerator(state, executePlasma, c);
}
void BM_Points(benchmark::State& state) {
  Call c;
  c.set(1, -1).set(2, 1000).set(3, 0);
  runGenerator(state, executePoints, c);
}
void BM_Maze(benchmark::State& state) {
  Call c;
  c.set(1, 128).set(2, 147).set(3, 0).set(4, 2000).set(5, 50).set(6, 0);
  runGenerator(state, executeMaze, c);
}
void BM_Motion(benchmark::State& state) {
  Call c;
  c.set(1, 1000).set(2, 0).set(3, 0).set(4, 0).set(5, 0);
  runGenerator(state, executeMotion, c);
}
void BM_Text(benchmark::State& state) {
  Call c;
  c.text = "Quick text, wrapped over lines";
  c.set(2, 20).set(3, 20).set(4, 64).set(8, 0).set(9, static_cast<int32_t>(state.range(1)));
  runGenerator(state, executeText, c, true);
}
void BM_Webpage(benchmark::State& state) {
  Call c;
  runGenerator(state, executeWebpage, c);
}
void BM_Perlin(benchmark::State& state) {
  noiseTable().build();
  Call c;
  c.set(1, 8).set(2, 0).set(3, 64).set(4, static_cast<int32_t>(state.range(1)));
  runGenerator(state, executePerlin, c);
}
void BM_Cellular(benchmark::State& state) {
  Call c;
  c.set(1, 64).set(2, 0).set(3, static_cast<int32_t>(state.range(1))).set(4, 400).set(5, 0);
  c.setFloat(6, 1).setFloat(7, 0.5f).setFloat(8, 0);
  runGenerator(state, executeCellular, c);
}

#define SIDES ->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Memset) SIDES->Arg(4096);
BENCHMARK(BM_MemsetFresh) SIDES->Arg(4096);
BENCHMARK(BM_Fill) SIDES->Arg(4096);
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
