/*
 * Writes a bitmap to disk as an 8-bit PNG or as a pair of PFM files (RGB and alpha), and reads a
 * PFM back into a float array with the top row first. Each file is held by File, which closes it
 * on every return path. PFM rows are written bottom row first and always as little-endian floats,
 * with bytes swapped on big-endian hosts.
 */
#include "bitmap/bitmap_export.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/bits.h"
#include "engine/log.h"
#include "platform/png_file.h"

namespace quib {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForWriting(const std::string& path) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) log("Export: cannot write \"%s\"", path.c_str());
  return f;
}

bool hasImage(const Bitmap& b, const char* what) {
  if (b.side > 0 && b.pixels) return true;
  log("Export: the bitmap is empty, no %s written", what);
  return false;
}

uint8_t toByte(float v) {
  if (!(v > 0.0f)) return 0;  // NaN as well
  if (v >= 1.0f) return 255;
  // lround rounds halves away from zero, so 0.5 gives 127.5, which becomes 128.
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

bool isLittleEndian() { return std::endian::native == std::endian::little; }

// One PFM: `channels` values per pixel taken from channel `first` on,
// bottom row first as the format stores it, little-endian floats.
bool writePfmChannels(const Bitmap& b, const std::string& path, int first, int channels) {
  File f = openForWriting(path);
  if (!f) return false;
  // The side appears twice because bitmaps are square; scale -1.0 marks the data as little-endian.
  std::fprintf(f.get(), "%s\n%d %d\n-1.0\n", channels == 3 ? "PF" : "Pf", b.side, b.side);
  std::vector<float> row(static_cast<size_t>(b.side) * channels);
  const bool swap = !isLittleEndian();
  // Starting from the last row puts the bottom row first in the file.
  for (int y = b.side - 1; y >= 0; --y) {
    const float* p = b.pixel(0, y);
    for (int x = 0; x < b.side; ++x) {
      // With first 3 and channels 1 only alpha is copied; with first 0 and channels 3 only RGB is
      // copied.
      for (int c = 0; c < channels; ++c) row[static_cast<size_t>(x) * channels + c] = p[x * 4 + first + c];
    }
    if (swap) {
      for (float& v : row) v = floatFromBits(__builtin_bswap32(bitsFromFloat(v)));
    }
    if (std::fwrite(row.data(), sizeof(float), row.size(), f.get()) != row.size()) {
      log("Export: write failed for \"%s\"", path.c_str());
      return false;
    }
  }
  // Success is reported only when the buffered rows flush without error.
  return std::fflush(f.get()) == 0;
}

}  // namespace

bool writeBitmapPNG(const Bitmap& bitmap, const std::string& path) {
  if (!hasImage(bitmap, "PNG")) return false;
  RgbaImage image;
  image.width = image.height = bitmap.side;
  image.pixels.resize(static_cast<size_t>(bitmap.valueCount));
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = toByte(bitmap.pixels[i]);
  return writePNG(path, image);
}

bool writeBitmapPFM(const Bitmap& bitmap, const std::string& path) {
  if (!hasImage(bitmap, "PFM")) return false;
  // The alpha file is attempted only after the RGB file succeeds.
  return writePfmChannels(bitmap, path, 0, 3) && writePfmChannels(bitmap, path + ".alpha.pfm", 3, 1);
}

namespace {

bool readHeader(std::FILE* f, PfmImage& image, float& scale) {
  char magic[3] = {};
  // %2s stores at most two characters, so magic keeps its terminator.
  if (std::fscanf(f, "%2s %d %d %f", magic, &image.width, &image.height, &scale) != 4) return false;
  if (std::fgetc(f) == EOF) return false;  // the one whitespace before the data
  if (std::strcmp(magic, "PF") == 0) {
    image.channels = 3;
  } else if (std::strcmp(magic, "Pf") == 0) {
    image.channels = 1;
  } else {
    return false;
  }
  return image.width > 0 && image.height > 0 && image.width <= 65536 && image.height <= 65536 &&
         scale != 0.0f;
}

}  // namespace

PfmImage readPFM(const std::string& path) {
  PfmImage image;
  File f(std::fopen(path.c_str(), "rb"));
  float scale = 0;
  // An open or header failure returns an empty image.
  if (!f || !readHeader(f.get(), image, scale)) return {};
  const size_t rowValues = static_cast<size_t>(image.width) * image.channels;
  image.values.resize(rowValues * image.height);
  // Negative scale means little-endian data, so floats are swapped only when the file's order
  // differs from the host's.
  const bool swap = (scale < 0) != isLittleEndian();
  for (int y = image.height - 1; y >= 0; --y) {
    float* row = image.values.data() + rowValues * y;
    // A short read discards every row read so far.
    if (std::fread(row, sizeof(float), rowValues, f.get()) != rowValues) return {};
    if (!swap) continue;
    for (size_t i = 0; i < rowValues; ++i)
      row[i] = floatFromBits(__builtin_bswap32(bitsFromFloat(row[i])));
  }
  return image;
}

}  // namespace quib
