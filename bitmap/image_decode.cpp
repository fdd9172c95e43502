#include "bitmap/image_decode.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

namespace quib {

namespace {

bool sizeAllowed(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= static_cast<uint32_t>(kMaxImageSide) &&
         height <= static_cast<uint32_t>(kMaxImageSide);
}

std::string sizeRefused(uint32_t width, uint32_t height) {
  return "image of " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels refused (largest side " + std::to_string(kMaxImageSide) + ")";
}

// ---------------------------------------------------------------- PNG

// The libpng structures of one decode, the bytes being read and the first
// error message; everything that must outlive a longjmp lives here.
struct PngSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string_view data;
  size_t position = 0;
  std::vector<png_bytep> rows;
  std::string error;

  PngSession(const PngSession&) = delete;
  PngSession& operator=(const PngSession&) = delete;
  explicit PngSession(std::string_view d) : data(d) {}
  ~PngSession() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

void pngError(png_structp png, png_const_charp message) {
  auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
  if (session->error.empty()) session->error = message;
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}  // warnings change nothing we report

// Copies from the embedded bytes and stops at their end: asking for more
// than is left is an error, never a read past the buffer.
void pngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
  if (length > session->data.size() - session->position) {
    png_error(png, "PNG data ends early");
  }
  std::memcpy(out, session->data.data() + session->position, length);
  session->position += length;
}

// Every image comes out as 8-bit RGBA.
void requestRgba(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  png_set_strip_16(png);
  png_set_packing(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  // Grey becomes RGB, so that every image yields four bytes per pixel.
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// The part of the decode that libpng may leave by longjmp: it keeps no
// object with a destructor of its own, only the session's and out's.
bool readPng(PngSession& s, DecodedImage& out) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s, pngRead);
  png_set_user_limits(s.png, kMaxImageSide, kMaxImageSide);
  png_read_info(s.png, s.info);
  const uint32_t width = png_get_image_width(s.png, s.info);
  const uint32_t height = png_get_image_height(s.png, s.info);
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  requestRgba(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(width) * 4) {
    png_error(s.png, "unexpected PNG row layout");
  }
  out.components = 4;
  out.samples.resize(static_cast<size_t>(width) * height * 4);
  s.rows.resize(height);
  for (uint32_t y = 0; y < height; ++y) s.rows[y] = out.samples.data() + size_t{y} * width * 4;
  png_read_image(s.png, s.rows.data());
  return true;
}

// ---------------------------------------------------------------- JPEG

// An error manager that returns to the decode instead of exiting, and
// treats data that ends before the last scanline as an error.
// The decompressor's client_data points at it.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  std::string message;
};

void jpegFail(j_common_ptr info) {
  auto* errors = static_cast<JpegErrors*>(info->client_data);
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  if (errors->message.empty()) errors->message = text;
  std::longjmp(errors->jump, 1);
}

void jpegMessage(j_common_ptr info, int level) {
  if (level != -1 || info->err->msg_code != JWRN_JPEG_EOF || info->is_decompressor == 0) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  // The library would go on with grey; an image that is not all there is
  // refused instead. Running out only after the last scanline is harmless.
  if (d->output_height == 0 || d->output_scanline < d->output_height) jpegFail(info);
}

// A progressive file may announce any number of scans, each of which costs
// a pass over the whole image; real encoders use about ten.
constexpr int kMostJpegScans = 1000;

void jpegProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMostJpegScans) {
    static_cast<JpegErrors*>(info->client_data)->message =
        "more than " + std::to_string(kMostJpegScans) + " scans";
    std::longjmp(static_cast<JpegErrors*>(info->client_data)->jump, 1);
  }
}

struct JpegSession {
  jpeg_decompress_struct info{};
  JpegErrors errors;
  jpeg_progress_mgr progress{};
  bool created = false;

  JpegSession() = default;
  JpegSession(const JpegSession&) = delete;
  JpegSession& operator=(const JpegSession&) = delete;
  ~JpegSession() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

bool readJpeg(JpegSession& s, std::string_view data, DecodedImage& out) {
  if (setjmp(s.errors.jump)) return false;
  s.created = true;  // destroying a half-created decompressor is safe: its mem is null
  jpeg_create_decompress(&s.info);
  s.progress.progress_monitor = jpegProgress;
  s.info.progress = &s.progress;
  jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&s.info, TRUE);
  out.width = static_cast<int32_t>(s.info.image_width);
  out.height = static_cast<int32_t>(s.info.image_height);
  if (!sizeAllowed(s.info.image_width, s.info.image_height)) {
    s.errors.message = sizeRefused(s.info.image_width, s.info.image_height);
    return false;
  }
  jpeg_start_decompress(&s.info);
  const size_t rowBytes = size_t{s.info.output_width} * s.info.output_components;
  out.components = s.info.output_components;
  out.samples.resize(rowBytes * s.info.output_height);
  while (s.info.output_scanline < s.info.output_height) {
    JSAMPROW row = out.samples.data() + rowBytes * s.info.output_scanline;
    jpeg_read_scanlines(&s.info, &row, 1);
  }
  jpeg_finish_decompress(&s.info);
  return true;
}

}  // namespace

bool decodePNG(std::string_view data, DecodedImage& out, std::string& error) {
  out.clear();
  static constexpr unsigned char kSignature[4] = {0x89, 'P', 'N', 'G'};
  if (data.size() < 32 || std::memcmp(data.data(), kSignature, 4) != 0) {
    error = "not PNG data (no signature, or shorter than 32 bytes)";
    return false;
  }
  PngSession s(data);
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, pngError, pngWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.png || !s.info) {
    error = "PNG decoder could not be created";
    return false;
  }
  if (!readPng(s, out)) {
    error = s.error.empty() ? "PNG data could not be decoded" : "PNG: " + s.error;
    out.samples.clear();
    return false;
  }
  return true;
}

bool decodeJPEG(std::string_view data, DecodedImage& out, std::string& error) {
  out.clear();
  if (data.empty()) {
    error = "JPEG data is empty";
    return false;
  }
  JpegSession s;
  s.info.err = jpeg_std_error(&s.errors.manager);
  s.errors.manager.error_exit = jpegFail;
  s.errors.manager.emit_message = jpegMessage;
  s.info.client_data = &s.errors;
  if (!readJpeg(s, data, out)) {
    error = "JPEG: " + (s.errors.message.empty() ? std::string("could not be decoded")
                                                 : s.errors.message);
    out.samples.clear();
    return false;
  }
  return true;
}

}  // namespace quib
