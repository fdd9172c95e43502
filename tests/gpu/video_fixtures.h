// Video fixtures encoded by the tests themselves: frames whose pixels carry
// their frame number, exactly (a pattern) or robustly (bands of bits that
// survive lossy codecs).
#pragma once
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "gpu/video_encode.h"

namespace quib::test {

// Every pixel a function of its place and the frame number.
inline void paintPattern(int32_t frame, uint8_t* rgb, int32_t stride, int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = rgb + static_cast<int64_t>(y) * stride + x * 3;
      p[0] = static_cast<uint8_t>(x * 7 + frame * 13);
      p[1] = static_cast<uint8_t>(y * 5 + frame * 29);
      p[2] = static_cast<uint8_t>(x ^ y ^ (frame * 3));
    }
  }
}
inline uint8_t patternAt(int32_t frame, int32_t x, int32_t y, int channel) {
  switch (channel) {
    case 0: return static_cast<uint8_t>(x * 7 + frame * 13);
    case 1: return static_cast<uint8_t>(y * 5 + frame * 29);
    default: return static_cast<uint8_t>(x ^ y ^ (frame * 3));
  }
}

// Eight vertical bands, the frame number's bits from the left: light for 1.
constexpr int kBands = 8;
inline void paintBands(int32_t frame, uint8_t* rgb, int32_t stride, int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const int bit = kBands - 1 - x * kBands / w;
      const uint8_t v = (frame >> bit) & 1 ? 220 : 30;
      uint8_t* p = rgb + static_cast<int64_t>(y) * stride + x * 3;
      p[0] = p[1] = p[2] = v;
    }
  }
}
// The frame number read back from the middle row of RGB rows (3 bytes a
// pixel, stride bytes apart).
inline int32_t bandsFrameNumber(const uint8_t* rgb, int32_t stride, int32_t w, int32_t h,
                                int bytesPerPixel = 3) {
  int32_t n = 0;
  const uint8_t* row = rgb + static_cast<int64_t>(h / 2) * stride;
  for (int band = 0; band < kBands; ++band) {
    const int32_t x = (2 * band + 1) * w / (2 * kBands);
    n = n * 2 + (row[x * bytesPerPixel] > 128 ? 1 : 0);
  }
  return n;
}

inline std::string encodeFixture(const std::string& codec, int32_t w, int32_t h, int32_t frames,
                                 bool bands, int32_t keyframeInterval = 12) {
  VideoEncodeSettings s;
  s.codec = codec;
  s.width = w;
  s.height = h;
  s.frameCount = frames;
  s.keyframeInterval = keyframeInterval;
  std::string why;
  std::string file = encodeVideo(
      s,
      [&](int32_t i, uint8_t* rgb, int32_t stride) {
        bands ? paintBands(i, rgb, stride, w, h) : paintPattern(i, rgb, stride, w, h);
      },
      why);
  EXPECT_FALSE(file.empty()) << codec << ": " << why;
  return file;
}

// An embedded file block as documents store it: the data plus one NUL.
inline std::string embeddedVideo(const std::string& file, const std::string& name = "clip.avi") {
  auto word = [](int32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
  };
  const std::string data = file + std::string(1, '\0');
  return word(static_cast<int32_t>(name.size())) + name + word(static_cast<int32_t>(data.size())) +
         data;
}

}  // namespace quib::test
