// Image loaders: Load JPEG (numbered files beside the player), NullJPG
// (JPEG data carried by the node) and Load PNG (an embedded PNG file).
#pragma once
#include <cstdint>

#include "bitmap/bitmap.h"
#include "bitmap/image_decode.h"
#include "engine/context.h"

namespace quib {

void executeLoadJPEG(ExecutionContext& c);
void executeNullJPG(ExecutionContext& c);
void executeLoadPNG(ExecutionContext& c);

// The largest output side of each loader; larger images are scaled down.
constexpr int32_t kJpegSideLimit = 512;
constexpr int32_t kPngSideLimit = 1024;

// Writes decoded samples into out: the smallest power of two covering the
// image, capped at limit (or the limit itself with fitScreen, the longer
// image side then filling it). The image sits in the top-left corner; the
// rest is 0. One component is grey for all four channels; three are RGB
// with the luminance as alpha; four are RGBA.
void imageToBitmap(const DecodedImage& image, int32_t limit, bool fitScreen, Bitmap& out);

// The bitmap an image of this size would have received, cleared: what a
// file whose header was read but whose data failed leaves behind.
void clearedImageBitmap(int32_t width, int32_t height, int32_t limit, bool fitScreen, Bitmap& out);

}  // namespace quib
