// Writing a bitmap to disk, for looking at any node of a texture graph and
// for checking operators from outside.
#pragma once
#include <string>
#include <vector>

#include "bitmap/bitmap.h"

namespace quib {

// 8-bit RGBA PNG, each channel clamped to 0 ... 1 and rounded to the nearest
// byte; row 0 of the bitmap is the top row of the file. False (with a log
// line) when the bitmap is empty or the file cannot be written.
bool writeBitmapPNG(const Bitmap& bitmap, const std::string& path);

// The exact float values: path gets an RGB PFM ("PF"), path + ".alpha.pfm" a
// grey PFM ("Pf") of the alpha channel. Both little-endian (scale -1.0) and,
// as the format requires, bottom row first.
bool writeBitmapPFM(const Bitmap& bitmap, const std::string& path);

// Reads a PFM written by writeBitmapPFM (either kind) back: channel-count
// floats per pixel, top row first. Empty on any error.
struct PfmImage {
  int width = 0, height = 0, channels = 0;
  std::vector<float> values;
};
PfmImage readPFM(const std::string& path);

}  // namespace quib
