// PNG and JPEG decoding from memory into 8-bit samples. Each image is
// decoded in one pass over the bytes; library errors come back as a
// false return and a one-line message, never as an exit or a jump out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// Images larger than this on either side are refused: the bitmap that
// receives them could not be allocated, and sizes stay far from overflow.
constexpr int32_t kMaxImageSide = 8192;

struct DecodedImage {
  int32_t width = 0;   // set as soon as the header is read, also on failure
  int32_t height = 0;
  int32_t components = 0;        // bytes per pixel: PNG 4 (RGBA); JPEG 1, 3 or 4
  std::vector<uint8_t> samples;  // rows top to bottom, width x components bytes each

  int64_t rowBytes() const { return static_cast<int64_t>(width) * components; }
  void clear() { *this = DecodedImage{}; }
};

// PNG from memory, always as 8-bit RGBA: 16-bit samples stripped, palettes,
// grey and low bit depths expanded, tRNS turned into alpha, a 255 alpha
// added where the image has none, interlacing resolved. Refuses data
// shorter than 32 bytes or without the PNG signature.
bool decodePNG(std::string_view data, DecodedImage& out, std::string& error);

// JPEG from memory in the library's default output colour space: grey stays
// one component, YCbCr becomes RGB, CMYK and YCCK give four components.
// Data that ends before the last scanline is an error.
bool decodeJPEG(std::string_view data, DecodedImage& out, std::string& error);

}  // namespace quib
