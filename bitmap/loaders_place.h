// Scaling decoded samples down into a bitmap without first widening the
// whole image to floats.
#pragma once
#include <cstdint>

#include "bitmap/bitmap.h"
#include "bitmap/image_decode.h"

namespace quib {

// One source row as floats: each byte / 255; one component is grey in all
// four channels, three are RGB with the luminance as alpha, four are RGBA.
// dst takes width pixels.
void convertSampleRow(const uint8_t* src, int32_t width, int32_t components, float* dst);

// The image, seen as the top-left corner of an otherwise black square of
// side virtualSide, scaled bilinearly into the rectangle (0, 0, s, s) of
// out; the rest of out is 0. The arithmetic is that of Bitmap::place from a
// float bitmap of that side holding the image, without building it: only
// the source pixels the scaling weighs are converted.
void placeSamples(const DecodedImage& image, int64_t virtualSide, int32_t s, Bitmap& out);

}  // namespace quib
