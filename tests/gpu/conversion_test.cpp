/*
 * Checks the float-to-byte conversion used when float bitmaps are uploaded. Its bytes must equal
 * GL's own float to RGBA8 conversion for probe values at every byte boundary and tie, and for
 * values outside 0 to 1. They must also not depend on how many row bands the work is split into. A
 * direct table then checks floatsToUnorm8 for clamping, round-half-to-even, NaN giving 0, and
 * agreement between its 16-wide path and its scalar tail.
 */
#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>

#include "engine/work_pool.h"
#include "gpu/float_to_unorm8.h"
#include "texture_test_support.h"

namespace quib {
namespace {

// Values around every byte boundary and tie, and outside 0 .. 1.
std::vector<float> probeValues() {
  std::vector<float> v;
  // For each byte k this adds the exact value k/255, the tie (k + 0.5)/255, and the floats just
  // below and above that tie.
  for (int k = 0; k <= 255; ++k) {
    const float tie = (k + 0.5f) / 255.0f;
    v.push_back(k / 255.0f);
    v.push_back(tie);
    v.push_back(std::nextafter(tie, 0.0f));
    v.push_back(std::nextafter(tie, 1.0f));
  }
  using limits = std::numeric_limits<float>;
  for (float f : {-1.0f, -0.0f, 1.0f, 1.5f, 1e30f, -1e30f, limits::infinity(), -limits::infinity(),
                  1e-30f, 0.99999994f, limits::quiet_NaN(), -limits::quiet_NaN(),
                  limits::denorm_min(), -limits::denorm_min(), -1e-30f, limits::max(),
                  -limits::max(), 2147483648.0f, -2147483648.0f, 1.0000001f, 255.0f, 256.0f,
                  -0.5f / 255.0f, std::nextafter(-0.5f / 255.0f, 0.0f), 0.5f / 255.0f})
    v.push_back(f);
  while (v.size() % 64 != 0) v.push_back(0.5f);
  return v;
}

class Conversion : public test::TextureTest {};

TEST_F(Conversion, BitmapUploadsStoreTheBytesGLStoresForFloats) {
  std::vector<float> values = probeValues();
  const int w = 16, h = static_cast<int>(values.size() / (4 * w));
  KTexture ours;
  ours.upload2D(w, h, GL_RGBA, GL_FLOAT, false, false, values.data(), 0, false);

  // GL's own conversion, rows flipped the same way.
  std::vector<float> flipped(values.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(values.begin() + (h - 1 - y) * w * 4, w * 4, flipped.begin() + y * w * 4);
  GLuint reference = 0;
  glGenTextures(1, &reference);
  glBindTexture(GL_TEXTURE_2D, reference);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_FLOAT, flipped.data());

  test::TexImage a = test::read2D(ours);
  test::TexImage b = test::readTexImage(GL_TEXTURE_2D, GL_TEXTURE_2D, reference);
  glDeleteTextures(1, &reference);
  ASSERT_EQ(a.bytes.size(), b.bytes.size());
  for (size_t i = 0; i < a.bytes.size(); ++i)
    ASSERT_EQ(int(a.bytes[i]), int(b.bytes[i])) << "value " << flipped[i];
}

// The conversion runs in bands of rows; the bytes do not depend on them.
TEST_F(Conversion, BandsOfRowsStoreTheSameBytes) {
  const int side = 512;
  std::vector<float> values(static_cast<size_t>(side) * side * 4);
  uint32_t state = 7;
  for (float& v : values) {
    // A linear congruential generator seeded with 7 gives the same values on every run. state >> 8
    // spans 0 to 16777215, so after dividing by 14000000 and subtracting 0.1 the values run from
    // -0.1 to about 1.098.
    state = state * 1664525u + 1013904223u;
    v = static_cast<float>(state >> 8) / 14000000.0f - 0.1f;  // a little beyond 0 ... 1
  }
  KTexture one, many;
  setBandLimit(1);
  one.upload2D(side, side, GL_RGBA, GL_FLOAT, false, false, values.data(), 0, false);
  setBandLimit(7);
  many.upload2D(side, side, GL_RGBA, GL_FLOAT, false, false, values.data(), 0, false);
  setBandLimit(0);
  EXPECT_EQ(test::read2D(one).bytes, test::read2D(many).bytes);
}

// Worked ties: 0.5 is 127.5, which rounds to even 128. 1.5/255 gives 2 and 2.5/255 also gives 2,
// and 254.5/255 gives 254.
TEST(FloatsToUnorm8, ClampsRoundsTiesToEvenAndZeroesNaN) {
  using limits = std::numeric_limits<float>;
  const float tie0 = 0.5f / 255;
  const struct {
    float value;
    int expected;
  } cases[] = {
      {limits::quiet_NaN(), 0}, {-limits::quiet_NaN(), 0}, {limits::infinity(), 255},
      {-limits::infinity(), 0}, {limits::max(), 255},      {-limits::max(), 0},
      {-3, 0},                  {-1e-30f, 0},              {-0.0f, 0},
      {limits::denorm_min(), 0}, {0, 0},                   {1, 255},
      {1.0000001f, 255},        {7, 255},                  {3e9f, 255},
      {-3e9f, 0},               {0.5f, 128},               {1.5f / 255, 2},
      {2.5f / 255, 2},          {254.5f / 255, 254},       {0.2f, 51},
      {0.8f, 204},              {1.0f / 255, 1},           {tie0, 0},
      {std::nextafter(tie0, 1.0f), 1}, {std::nextafter(tie0, 0.0f), 0}, {-tie0, 0},
  };
  // Each value goes once through the vector path (16 at a time) and once
  // through the scalar tail, among neighbours that must not change.
  for (const auto& c : cases) {
    // With 19 floats, index 5 lies in the first 16-wide block and index 17 in the 3-float scalar
    // tail. Every neighbour is 0.6, which is exactly 153 after scaling by 255.
    float in[19];
    std::fill(std::begin(in), std::end(in), 0.6f);
    in[5] = c.value;
    in[17] = c.value;
    uint8_t out[19];
    floatsToUnorm8(in, out, 19);
    EXPECT_EQ(int(out[5]), c.expected) << "vector path, value " << c.value;
    EXPECT_EQ(int(out[17]), c.expected) << "scalar path, value " << c.value;
    EXPECT_EQ(int(out[4]), 153);
    EXPECT_EQ(int(out[18]), 153);
  }
}

}  // namespace
}  // namespace quib
