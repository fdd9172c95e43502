// The font module: what a Text bitmap pays per execution (resolving and
// opening the face, rasterising a paragraph at four times the output side).
#include <benchmark/benchmark.h>

#include "text/font_library.h"

namespace quib {
namespace {

void BM_ResolveFace(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(resolveFace("Times New Roman", true, false));
}
BENCHMARK(BM_ResolveFace)->Unit(benchmark::kMicrosecond);

void BM_OpenFace(benchmark::State& state) {
  for (auto _ : state) {
    auto face = FontFace::open("Arial", false, false);
    face->setCharacterHeight(64);
    benchmark::DoNotOptimize(face.get());
  }
}
BENCHMARK(BM_OpenFace)->Unit(benchmark::kMicrosecond);

// A 512-pixel Text bitmap at AASampling 3: a 2048 x 2048 surface, a font
// size of 64 authored pixels drawn at 256.
void BM_DrawParagraph(benchmark::State& state) {
  auto face = FontFace::open("Arial", true, false);
  face->setCharacterHeight(static_cast<int>(state.range(0)));
  const std::string text = "The quick brown fox jumps over the lazy dog. Zwoelf Boxkaempfer "
                           "jagen Viktor quer ueber den grossen Sylter Deich.";
  for (auto _ : state) {
    CoverageImage surface(2048, 2048);
    drawText(*face, text, {0, 0, 2048, TextAlign::Centre, true, true}, surface);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
}
BENCHMARK(BM_DrawParagraph)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
