/*
 * Reads and writes eight-bit RGBA PNG files with libpng, with libpng's messages routed to the log.
 * PngReader and PngWriter each own one libpng struct pair for a single call; their read and write
 * set a setjmp recovery point, so a libpng error longjmps back there and returns false, and the
 * destructor frees the structs either way. readPNG and writePNG open the FILE through a unique_ptr
 * that closes it, and turn each failure into a log line and an empty image or false.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/log.h"

namespace quib {

namespace {

// libpng's own handlers print to stderr; ours hand the text to the log and
// return to the caller's recovery point.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
  log("PNG: %s\n", message);
  // Jumps to the setjmp in read or write. The function must not return to libpng, hence
  // [[noreturn]].
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp message) { log("PNG warning: %s\n", message); }

// The deleter for File: fclose runs when a File goes out of scope, on every return path.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  // Passes the info pointer only when it was created, since the constructor may have stopped after
  // the first struct.
  ~PngWriter() { png_destroy_write_struct(&png_, info_ ? &info_ : nullptr); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  bool write(FILE* file, const RgbaImage& image) {
    if (!png_ || !info_) return false;
    // Declared before setjmp, so when a libpng error jumps back the vector already exists and is
    // destroyed on the normal return.
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; ++y) {
      // The const_cast only satisfies libpng's non-const row type; png_write_image reads the rows.
      rows[y] = const_cast<png_bytep>(image.at(0, y));
    }
    if (setjmp(png_jmpbuf(png_))) return false;
    png_init_io(png_, file);
    png_set_IHDR(png_, info_, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    png_write_image(png_, rows.data());
    png_write_end(png_, nullptr);
    return true;
  }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

class PngReader {
 public:
  PngReader() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool read(FILE* file, RgbaImage& image) {
    if (!png_ || !info_) return false;
    // Declared before setjmp and resized after it, so it is destroyed normally when a libpng error
    // jumps back.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png_))) return false;
    png_init_io(png_, file);
    png_read_info(png_, info_);
    // Together these make every input eight-bit RGBA: palette and low-depth data are expanded,
    // 16-bit channels cut to 8, grey copied into RGB, and an opaque 0xFF alpha added where the
    // file has none.
    png_set_expand(png_);
    png_set_strip_16(png_);
    png_set_gray_to_rgb(png_);
    png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
    // Applies the transforms to info_ before the size is read from it.
    png_read_update_info(png_, info_);
    image.width = static_cast<int>(png_get_image_width(png_, info_));
    image.height = static_cast<int>(png_get_image_height(png_, info_));
    // A 3x2 image gives 24 bytes, with rows 12 bytes apart.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    rows.resize(image.height);
    for (int y = 0; y < image.height; ++y) {
      rows[y] = image.pixels.data() + static_cast<size_t>(y) * image.width * 4;
    }
    png_read_image(png_, rows.data());
    png_read_end(png_, nullptr);
    return true;
  }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

RgbaImage readPNG(const std::string& path) {
  RgbaImage image;
  File file(std::fopen(path.c_str(), "rb"));
  PngReader reader;
  // A partly filled image from a failed read is discarded and an empty one returned.
  if (!file || !reader.read(file.get(), image)) {
    log("Cannot read the PNG file %s.\n", path.c_str());
    return RgbaImage{};
  }
  return image;
}

bool writePNG(const std::string& path, const RgbaImage& image) {
  // Rejects sizes of zero or less and pixel buffers shorter than width * height * 4; a 2x2 image
  // needs at least 16 bytes.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size_t(image.width) * image.height * 4) {
    log("Cannot write %s: the image is empty.\n", path.c_str());
    return false;
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    log("Cannot open %s for writing.\n", path.c_str());
    return false;
  }
  PngWriter writer;
  if (!writer.write(file.get(), image)) {
    log("Writing %s failed.\n", path.c_str());
    return false;
  }
  // fflush brings out a write error still held in the FILE's buffer, since fclose's result at
  // scope exit is not checked.
  if (std::fflush(file.get()) != 0) {
    log("Writing %s failed.\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace quib
