// Image fixtures written with the same libraries the loaders read them
// with, straight into memory; and a temporary working directory.
#pragma once
#include <png.h>
#include <cstdio>
#include <jpeglib.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace quib::filtertest {

// Describes the header and the optional palette and transparency chunks for writePng; the defaults
// are a 1 x 1, 8-bit, non-interlaced RGBA image at zlib level 6.
struct PngLayout {
  int width = 1, height = 1;
  int colourType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  bool interlaced = false;
  // Written as a PLTE chunk only when non-empty; a palette colour type needs it.
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;  // tRNS for palette images
  bool colourKey = false;              // tRNS for grey and RGB images
  // Used as the tRNS colour key only when colourKey is set.
  png_color_16 key{};
  int compression = 6;
};

// rows: each row in the PNG's own sample layout (packed bits, 16-bit
// samples big-endian). Empty on failure.
inline std::string writePng(const PngLayout& layout, const std::vector<std::vector<uint8_t>>& rows) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Every libpng error jumps back here, so this must be set before the first call that can fail;
  // the structs are then freed and the empty string reports the failure.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // A captureless lambda converts to the plain function pointer libpng needs; it appends each
  // chunk to the string passed as the I/O pointer. The flush callback is null.
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t length) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), length);
      },
      nullptr);
  png_set_compression_level(png, layout.compression);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty()) {
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  }
  if (!layout.paletteAlpha.empty()) {
    png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()),
                 nullptr);
  }
  if (layout.colourKey) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&layout.key));
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // libpng reads one row pointer per image row, so rows must hold height rows of the byte length
  // the layout implies and must outlive png_write_image.
  for (const auto& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// An 8-bit RGBA PNG from a pixel function.
inline std::string writeRgbaPng(int width, int height,
                                const std::function<std::array<uint8_t, 4>(int, int)>& f,
                                int compression = 6) {
  PngLayout layout;
  layout.width = width, layout.height = height, layout.compression = compression;
  // Four bytes per pixel in R, G, B, A order, as f returns them.
  std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width * 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto p = f(x, y);
      for (int c = 0; c < 4; ++c) rows[y][x * 4 + c] = p[c];
    }
  return writePng(layout, rows);
}

// A JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components; ycck stores CMYK as
// YCCK; progressive uses the library's simple progression of scans.
inline std::string writeJpeg(int width, int height, int components,
                             const std::function<uint8_t(int, int, int)>& sample,
                             bool ycck = false, int quality = 100, bool progressive = false) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  // The input colour space must be set before jpeg_set_defaults, because libjpeg derives its
  // defaults from it.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  // Only four-component input chooses the stored colour space explicitly, so ycck has no effect on
  // grey or RGB.
  if (components == 4) jpeg_set_colorspace(&info, ycck ? JCS_YCCK : JCS_CMYK);
  // TRUE forces baseline-compatible quantisation tables.
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  // Scanlines go to libjpeg one row at a time, and row is refilled for each from sample(x, y,
  // component).
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) row[x * components + c] = sample(x, y, c);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_mem_dest allocated the output with malloc, so the bytes are copied into the string before
  // the buffer is freed.
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement; write errors are not
  // reported.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh temporary directory made the working directory while it lives.
class TemporaryWorkingDirectory {
 public:
  // The previous directory is saved first so the destructor can go back to it; two random_device
  // draws make the name unlikely to collide with another run.
  TemporaryWorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("quib-loaders-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  // The error_code overloads keep the destructor from throwing; it changes directory before
  // removing so the directory is not in use.
  ~TemporaryWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  // Copying is deleted so only one object restores the directory and removes it.
  TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
  TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  // Counts only top-level entries; nested files are not visited.
  size_t entries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++n;
    return n;
  }

 private:
  std::filesystem::path previous_, dir_;
};

// The block a file-content text parameter carries: int32 name length,
// name, int32 data length D, D bytes (the file and one byte more).
inline std::string embeddedFileBlock(const std::string& name, const std::string& file) {
  std::string block;
  // Each length is copied in host byte order straight from memory.
  auto put32 = [&](int32_t v) { block.append(reinterpret_cast<const char*>(&v), 4); };
  put32(static_cast<int32_t>(name.size()));
  block += name;
  // The data length counts the trailing zero byte: name "a.jpg" with a 100-byte file gives 4 + 5 +
  // 4 + 101 = 114 bytes.
  put32(static_cast<int32_t>(file.size() + 1));
  block += file;
  block += '\0';
  return block;
}

}  // namespace quib::filtertest
