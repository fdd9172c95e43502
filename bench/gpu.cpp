// Texture upload speed: a 1024-pixel float bitmap with mipmaps through
// KTexture::upload2D, against uploads of ready 8-bit data of the same size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "bitmap/bitmap.h"
#include "engine/work_pool.h"
#include "gpu/float_to_unorm8.h"
#include "gpu/gpu_state.h"
#include "gpu/ktexture.h"
#include "platform/gl.h"
#include "support/bench_support.h"

namespace quib {
namespace {

constexpr int kSide = 1024;

// A bitmap with values in and outside 0 .. 1, as operators leave them.
std::unique_ptr<Bitmap> testBitmap() {
  auto b = std::make_unique<Bitmap>();
  b->allocate(kSide);
  for (int32_t i = 0; i < b->valueCount; ++i) b->pixels[i] = static_cast<float>(i % 300) / 256.0f;
  return b;
}

void BM_Upload2DFloatWithMipmaps(benchmark::State& state) {
  if (!bench::glContext(64, 64)) return state.SkipWithError("no GL context");
  auto bitmap = testBitmap();
  KTexture texture;
  for (auto _ : state) {
    texture.upload2D(kSide, kSide, GL_RGBA, GL_FLOAT, true, true, bitmap->pixels, 0, false);
    glFinish();
  }
}
BENCHMARK(BM_Upload2DFloatWithMipmaps)->Unit(benchmark::kMillisecond);

// Argument: the most bands the conversion may use (1: one core, 0: all).
void BM_Upload2DFloat(benchmark::State& state) {
  setBandLimit(static_cast<int>(state.range(0)));
  if (!bench::glContext(64, 64)) return state.SkipWithError("no GL context");
  auto bitmap = testBitmap();
  KTexture texture;
  for (auto _ : state) {
    texture.upload2D(kSide, kSide, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
    glFinish();
  }
}
BENCHMARK(BM_Upload2DFloat)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same into a new texture each time, the last one let go of first, as
// a GL Texture node makes its output anew at every execution. Second
// argument 1: inside the player's frame, where the image let go of is kept
// for the next upload of its shape; 0: a first upload into new storage.
void BM_Upload2DFloatNewTexture(benchmark::State& state) {
  setBandLimit(static_cast<int>(state.range(0)));
  if (!bench::glContext(64, 64)) return state.SkipWithError("no GL context");
  auto bitmap = testBitmap();
  std::optional<SpareTextureScope> frame;
  if (state.range(1) != 0) frame.emplace();
  auto texture = std::make_unique<KTexture>();
  for (auto _ : state) {
    texture.reset();
    texture = std::make_unique<KTexture>();
    texture->upload2D(kSide, kSide, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
    glFinish();
  }
}
BENCHMARK(BM_Upload2DFloatNewTexture)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void uploadReadyBytes(benchmark::State& state, bool mipmap) {
  if (!bench::glContext(64, 64)) return state.SkipWithError("no GL context");
  std::vector<uint8_t> bytes(static_cast<size_t>(kSide) * kSide * 4);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  for (auto _ : state) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (mipmap) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bytes.data());
    glFinish();
    glDeleteTextures(1, &name);
  }
}

// The conversion alone: what the float upload adds to a byte upload.
void BM_FloatsToUnorm8(benchmark::State& state) {
  auto bitmap = testBitmap();
  std::vector<uint8_t> bytes(bitmap->valueCount);
  for (auto _ : state) {
    floatsToUnorm8(bitmap->pixels, bytes.data(), bitmap->valueCount);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bitmap->valueCount) * 4);
}
BENCHMARK(BM_FloatsToUnorm8)->Unit(benchmark::kMillisecond);

// The reference of the speed target: one glTexImage2D of ready 8-bit data.
void BM_TexImage2DReadyBytes(benchmark::State& state) { uploadReadyBytes(state, false); }
BENCHMARK(BM_TexImage2DReadyBytes)->Unit(benchmark::kMillisecond);

// The same with the driver building the mipmaps, for comparison.
void BM_TexImage2DReadyBytesWithMipmaps(benchmark::State& state) {
  uploadReadyBytes(state, true);
}
BENCHMARK(BM_TexImage2DReadyBytesWithMipmaps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
