#include "bitmap/loaders.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "bitmap/loaders_place.h"
#include "bitmap/slots.h"
#include "engine/document.h"
#include "engine/log.h"

namespace quib {

namespace {

// The image into the top-left corner of a bitmap at least as large; the
// columns right of it and the rows below it are cleared.
void receive(const DecodedImage& image, Bitmap& b) {
  const int64_t n = b.side;
  const int64_t rowBytes = image.rowBytes();
  for (int64_t y = 0; y < image.height; ++y) {
    float* row = b.pixel(0, static_cast<int>(y));
    convertSampleRow(image.samples.data() + y * rowBytes, image.width, image.components, row);
    std::fill(row + static_cast<int64_t>(image.width) * 4, row + n * 4, 0.0f);
  }
  std::fill(b.pixels + image.height * n * 4, b.pixels + n * n * 4, 0.0f);
}

struct Fit {
  int64_t side = 0;         // fitSide of the image
  int32_t outputSide = 0;   // what the output is allocated at
  bool scaled = false;      // through a (virtual) bitmap of the full side
};

Fit fitFor(int32_t width, int32_t height, int32_t limit, bool fitScreen) {
  Fit f;
  f.side = fitSide(width, height);
  f.scaled = f.side > limit || fitScreen;
  f.outputSide = static_cast<int32_t>(std::min<int64_t>(f.side, limit));
  return f;
}

bool validImage(const DecodedImage& image) {
  return image.width > 0 && image.height > 0 && image.width <= kMaxImageSide &&
         image.height <= kMaxImageSide && image.components >= 1 &&
         static_cast<int64_t>(image.samples.size()) >= image.rowBytes() * image.height;
}

}  // namespace

void imageToBitmap(const DecodedImage& image, int32_t limit, bool fitScreen, Bitmap& out) {
  if (!validImage(image)) {
    out.allocate(0);
    return;
  }
  const Fit fit = fitFor(image.width, image.height, limit, fitScreen);
  if (!out.allocate(fit.outputSide) || !out.pixels) return;
  if (!fit.scaled) {
    receive(image, out);
    return;
  }
  // The image is scaled as if from a float bitmap of its full side.
  int32_t s = out.side;
  if (fitScreen) {  // the longer image side fills the output
    const float longer = static_cast<float>(std::max(image.width, image.height));
    s = static_cast<int32_t>(static_cast<float>(fit.side) / longer * static_cast<float>(out.side));
  }
  placeSamples(image, fit.side, s, out);
}

void clearedImageBitmap(int32_t width, int32_t height, int32_t limit, bool fitScreen,
                        Bitmap& out) {
  const bool known = width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
  if (!out.allocate(known ? fitFor(width, height, limit, fitScreen).outputSide : 0)) return;
  out.clear();
}

namespace {

Bitmap* loaderOutput(ExecutionContext& c) { return dynamic_cast<Bitmap*>(c.bitmapOutput); }

// JPEG bytes to the output; a failure is logged once and leaves a cleared
// bitmap of the size the header announced (side 0 without a header).
void jpegToBitmap(const char* what, std::string_view bytes, bool fitScreen, Bitmap& out) {
  DecodedImage image;
  std::string error;
  if (!decodeJPEG(bytes, image, error)) {
    log("%s: %s", what, error.c_str());
    clearedImageBitmap(image.width, image.height, kJpegSideLimit, fitScreen, out);
    return;
  }
  imageToBitmap(image, kJpegSideLimit, fitScreen, out);
}

// Files larger than this are not read: no JPEG of an allowed size needs it.
constexpr std::streamoff kLargestImageFile = std::streamoff{256} << 20;

bool readWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kLargestImageFile) return false;
  bytes.resize(static_cast<size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(bytes.data(), size));
}

}  // namespace

void executeLoadJPEG(ExecutionContext& c) {
  Bitmap* out = loaderOutput(c);
  if (!out) return;
  char name[8];
  std::snprintf(name, sizeof name, "%02u.jpg", c.uintAt(slots::LoadJPEG::kImgNo) % 20 + 1);
  std::string bytes;
  if (!readWholeFile(name, bytes)) {
    log("Load JPEG: cannot read \"%s\"", name);
    out->allocate(0);
    return;
  }
  jpegToBitmap("Load JPEG", bytes, c.uintAt(slots::LoadJPEG::kFitScreen) != 0, *out);
}

void executeNullJPG(ExecutionContext& c) {
  Bitmap* out = loaderOutput(c);
  // Without a data block the output stays as the engine made it.
  if (!out || !c.text || c.text->empty()) return;
  jpegToBitmap("NullJPG", *c.text, true, *out);
}

void executeLoadPNG(ExecutionContext& c) {
  Bitmap* out = loaderOutput(c);
  if (!out) return;
  const auto file = parseEmbeddedFile(c.textParam());
  if (!file) {
    log("Load PNG: the File parameter holds no embedded file");
    return;
  }
  if (file->data.empty()) return;
  DecodedImage image;
  std::string error;
  // The stored data ends with one byte that is not part of the file.
  if (!decodePNG(file->data.substr(0, file->data.size() - 1), image, error)) {
    log("Load PNG: %s", error.c_str());
    // A header that was read gives the size to clear; without one the
    // output is left as it was.
    if (image.width > 0) {
      clearedImageBitmap(image.width, image.height, kPngSideLimit,
                         c.uintAt(slots::LoadPNG::kFitScreen) != 0, *out);
    }
    return;
  }
  imageToBitmap(image, kPngSideLimit, c.uintAt(slots::LoadPNG::kFitScreen) != 0, *out);
}

}  // namespace quib
