// Gen Perlin: the bitmap Perlin generator's fractal noise drawn by a pass
// program at any size, from the noise table sent to the GPU once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "bitmap/random.h"
#include "gpu/gpu_state.h"
#include "gpu/shared_targets.h"
#include "material/postprocess.h"
#include "material/texture_pass.h"

namespace quib {
namespace {

constexpr int kTile = 512;  // the noise repeats after 512 reference pixels
constexpr int kLastOctave = 8;  // octave 9 would have one lattice cell

// The table as 16-bit values, high byte in red and low byte in green;
// entry i at texel (i mod 512, i / 512), counted from the bottom row.
KTexture& noiseTableTexture() {
  // The table is built and uploaded only on the first call; after that the shared target already
  // has its image and is returned as it is.
  KTexture& texture = sharedTarget(SharedTarget::kNoiseTable);
  if (texture.hasImage) return texture;
  NoiseTable& table = noiseTable();
  table.build();
  std::vector<uint8_t> bytes(static_cast<size_t>(kTile) * kTile * 4);
  for (int i = 0; i < kTile * kTile; ++i) {
    // Each value goes from -1..1 to 0..1 and then to 16 bits; e.g. 0.0 gives 0.5, and 32767.5
    // rounds to 32768, stored as red 128 and green 0.
    const float unit = (table.value(static_cast<uint32_t>(i)) + 1.0f) * 0.5f;
    const auto q = static_cast<uint32_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 65535.0f));
    // Uploads turn memory rows upside down: row r of memory is texture row 511 - r.
    const int row = kTile - 1 - i / kTile, column = i % kTile;
    uint8_t* p = bytes.data() + (static_cast<size_t>(row) * kTile + column) * 4;
    p[0] = static_cast<uint8_t>(q >> 8);
    p[1] = static_cast<uint8_t>(q & 0xFF);
    p[2] = 0;
    p[3] = 255;
  }
  texture.upload2D(kTile, kTile, GL_RGBA, GL_UNSIGNED_BYTE, false, false, bytes.data(), 0, false);
  texture.mappingChannel = 1;
  texture.blend = 0;
  return texture;
}

// A cubic through y1 at t = 0 and y2 at t = 1, with slopes taken from y0 and y3; at t = 1 the sum
// a0 + a1 + a2 + y1 reduces to y2.
float cubic(float y0, float y1, float y2, float y3, float t) {
  const float a0 = y3 - y2 - y0 + y1;
  const float a1 = y0 - y1 - a0;
  const float a2 = y2 - y0;
  return ((a0 * t + a1) * t + a2) * t + y1;
}

// Function 0 or below leaves v, 1 takes |v|, 2 squares, 3 is a truncated sine series of v ×
// sineScale, 4 folds to 1 − 2|v|, and anything above 4 takes sqrt|v|.
float shaped(float v, int32_t func, float sineScale) {
  if (func <= 0) return v;
  if (func == 1) return std::fabs(v);
  if (func == 2) return v * v;
  if (func == 3) {
    const float w = v * sineScale;
    const float w2 = w * w, w4 = w2 * w2, w6 = w4 * w2, w8 = w6 * w2, w10 = w8 * w2;
    return w * (1.0f - w2 / 6.0f + 0.0083333319f * w4 - 0.000198409f * w6 + 0.0000027526f * w8 -
                0.0000000239f * w10);
  }
  if (func == 4) return 1.0f - 2.0f * std::fabs(v);
  return std::sqrt(std::fabs(v));
}

struct Range {
  float lo = 0, scale = 0;  // value -> (value - lo) x scale spans 0 .. 1
};

// The sum's extent over the whole tile, as the bitmap generator measures it
// to normalise; kept per parameter set.
Range tileRange(int32_t lastOctave, float ampStep, int32_t func) {
  // Cached for the process under the exact float ampStep, so a repeated parameter set skips the
  // 512 × 512 sum.
  static std::map<std::tuple<int32_t, float, int32_t>, Range> known;
  const auto key = std::make_tuple(lastOctave, ampStep, func);
  if (auto found = known.find(key); found != known.end()) return found->second;
  const NoiseTable& table = noiseTable();
  const float sineScale = std::sqrt(ampStep) * 3.14159265f;
  std::vector<float> sum(static_cast<size_t>(kTile) * kTile, 0.0f);
  std::vector<float> columns(kTile);
  float amplitude = 1.0f;
  // Octave j has 512 >> j lattice cells per side, each 2^j pixels wide, with amplitude ampStep^j;
  // e.g. j = 3 gives 64 cells of 8 pixels, and t steps by 1/8.
  for (int j = 0; j <= lastOctave; ++j, amplitude *= ampStep) {
    const uint32_t cells = static_cast<uint32_t>(kTile >> j), cm = cells - 1;
    const int32_t run = 1 << j;
    const float scale = std::ldexp(1.0f, -j);
    for (int32_t y = 0; y < kTile; ++y) {
      const uint32_t cy = static_cast<uint32_t>(y >> j);
      const float t = static_cast<float>(y & (run - 1)) * scale;
      uint32_t rows[4];
      // Masking with cm wraps the lattice, which works because the cell count is a power of two,
      // so the tile repeats without a seam.
      for (uint32_t k = 0; k < 4; ++k) rows[k] = ((cy + k - 1) & cm) * cells;
      // Vertical interpolation runs once per lattice column; the loop below then interpolates
      // these columns per pixel before shaping.
      for (uint32_t m = 0; m <= cm; ++m)
        columns[m] = cubic(table.value(rows[0] + m), table.value(rows[1] + m),
                           table.value(rows[2] + m), table.value(rows[3] + m), t);
      float* out = sum.data() + static_cast<size_t>(y) * kTile;
      for (uint32_t cx = 0; cx <= cm; ++cx)
        for (int32_t i = 0; i < run; ++i)
          out[cx * run + i] += amplitude * shaped(cubic(columns[(cx - 1) & cm], columns[cx],
                                                        columns[(cx + 1) & cm],
                                                        columns[(cx + 2) & cm],
                                                        static_cast<float>(i) * scale),
                                                  func, sineScale);
    }
  }
  const auto [lo, hi] = std::minmax_element(sum.begin(), sum.end());
  Range r;
  r.lo = *lo;
  // A flat sum gets scale 0 instead of a division by zero, so every normalised value becomes 0.
  r.scale = *hi > *lo ? 1.0f / (*hi - *lo) : 0.0f;
  known[key] = r;
  return r;
}

int32_t perlinSide(int32_t requested) {
  const int32_t limit = gpuState().maxTextureSize;
  // Requests below 2 become 1; a known GPU limit (above 0) caps the side.
  int32_t side = requested < 2 ? 1 : requested;
  if (limit > 0) side = std::min(side, limit);
  return side;
}

}  // namespace

void executeGenPerlin(ExecutionContext& c) {
  namespace s = slots::GenPerlin;
  ensureGLReady();
  // The limits are queried before perlinSide reads maxTextureSize.
  gpuState().queryLimits();
  const int32_t w = perlinSide(c.intAt(s::kWidth));
  const int32_t h = perlinSide(c.intAt(s::kHeight));
  // Scale X is multiplied by width / height; e.g. 1024 × 512 gives 2.
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  KTexture& out = outputTexture(c);
  out.mappingChannel = 1;
  out.blend = 0;
  KTexture& table = noiseTableTexture();
  const int32_t octave = c.intAt(s::kOctave);
  // The parameter is in 256ths; e.g. 32 gives 0.125 for the program and, after the × 8, 1.0 as
  // tileRange's ampStep; a non-finite value gives ampStep 0.
  const float ampScale = c.floatAt(s::kAmpScale) / 256.0f;
  const int32_t func = std::clamp(c.intAt(s::kFunc), 0, 5);
  const Range range =
      tileRange(std::clamp(octave, 0, kLastOctave), std::isfinite(ampScale) ? ampScale * 8 : 0, func);
  // Nothing is drawn when the render target cannot be started.
  if (!out.beginRender(w, h, false, true, 0, true, true)) return;
  PassShader pass(kProgramPerlin);
  pass.param(c.floatAt(s::kPosX), c.floatAt(s::kPosY), c.floatAt(s::kScaleX) * aspect,
             c.floatAt(s::kScaleY))
      .param2(static_cast<float>(octave), ampScale, static_cast<float>(func))
      .texture(0, &table);
  pass.drawWith([&] {
    // The range uniform is set only when the pass has a program; the quad is drawn either way.
    if (const ShaderProgram* p = pass.program()) {
      const float values[2] = {range.lo, range.scale};
      p->setVec2("range", values);
    }
    drawViewportQuad(true);
  });
  out.endRender();
}

}  // namespace quib
