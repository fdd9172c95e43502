// Writes the small valid inputs each fuzz target starts from:
//   quib_fuzz_seeds DIR   -> DIR/<target>/<seed>
// Every seed is built here from its format's rules, so none is a blob.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// After <cstdio>: the JPEG header needs FILE and size_t declared.
#include <jpeglib.h>
#include <png.h>
#include <sndfile.h>

#include "gpu/video_encode.h"

namespace {

namespace fs = std::filesystem;

// Appends values little-endian, four bytes per 32-bit value, and returns itself so calls chain:
// u32(0x01020304) appends 04 03 02 01.
struct Bytes {
  std::string data;
  Bytes& u32(uint32_t v) {
    for (int b = 0; b < 4; ++b) data += static_cast<char>((v >> (8 * b)) & 0xFF);
    return *this;
  }
  Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  // Writes the float's bit pattern unchanged, so seeds hold exact IEEE values.
  Bytes& f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return u32(v);
  }
  Bytes& zeros(size_t n) {
    data.append(n, '\0');
    return *this;
  }
  // Always 12 floats, 48 bytes: identity rotation with translation (x, 2, 0).
  Bytes& matrix(float x) {  // rotation rows then translation
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, x, 2.f, 0.f}) f32(f);
    return *this;
  }
};

// Creates the target's folder on every call, so seeds may be written in any order; an empty bytes
// string still leaves an empty file.
void put(const fs::path& dir, const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir / target);
  std::ofstream(dir / target / name, std::ios::binary) << bytes;
}

std::string png(int width, int height, int colourType, int depth) {
  std::string out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  // Every encoded byte is appended to out through the io pointer, so no file is involved; flushing
  // is not needed.
  png_set_write_fn(p, &out, [](png_structp s, png_bytep d, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(s))->append(reinterpret_cast<char*>(d), n);
  }, nullptr);
  png_set_IHDR(p, info, width, height, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Two entries are enough for the 1-bit indices the palette seed uses; other colour types skip
  // PLTE.
  png_color palette[2] = {{0, 0, 0}, {255, 128, 0}};
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(p, info, palette, 2);
  png_write_info(p, info);
  // Eight bytes per pixel covers the widest row asked for (RGBA at 16 bits); png_write_row reads
  // only as many bytes as the row needs.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 8, 0);
  for (int y = 0; y < height; ++y) {
    // Below 8 bits the mask is 0, so every sample is 0 (palette index 0); otherwise, for example,
    // i = 1 and y = 1 give 37 + 11 = 48.
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i * 37 + y * 11) & (depth < 8 ? 0 : 0xFF));
    png_write_row(p, row.data());
  }
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return out;
}

std::string jpeg(int width, int height, int components) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer itself; it is copied out before the compressor is destroyed
  // and freed afterwards.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = components;
  // The colour space must be set before jpeg_set_defaults, which reads it to choose its defaults.
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 50, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  while (c.next_scanline < c.image_height) {
    // The cast wraps the pattern to 0 .. 255.
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 13 + c.next_scanline * 7);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

// A short sound in a container libsndfile writes, through a temporary file.
std::string sound(const fs::path& dir, int format, int channels) {
  // sf_open takes a path, so the sound goes through a file in dir, which main creates first; every
  // call reuses this name, so calls must not overlap.
  const fs::path file = dir / "sound.tmp";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  // When libsndfile refuses the format, the seed is an empty file.
  if (!f) return {};
  std::vector<float> samples(200 * channels);
  // A sawtooth from -0.5 upwards in steps of 0.02, restarting every 50 samples: i = 25 gives 0.0.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 50) / 50.0f - 0.5f;
  sf_writef_float(f, samples.data(), 200);
  sf_close(f);
  std::ifstream in(file, std::ios::binary);
  std::string out((std::istreambuf_iterator<char>(in)), {});
  fs::remove(file);
  return out;
}

Bytes cameraPath(int32_t hasKeys, int32_t first, int32_t last) {
  Bytes b;
  // The header is followed by a base matrix with x = -1.
  b.i32(hasKeys).i32(30).i32(first).i32(last).f32(0).matrix(-1);
  // One matrix per key from first to last inclusive: cameraPath(1, 2, 5) appends four, with x = 2,
  // 3, 4, 5.
  if (hasKeys)
    for (int32_t k = first; k <= last; ++k) b.matrix(static_cast<float>(k));
  return b;
}

// A tetrahedron: positions then faces of (three corners, smoothing groups, tag).
void tetra(Bytes& b, bool faces) {
  const float p[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const int32_t f[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  if (!faces) {
    for (auto& v : p) b.f32(v[0]).f32(v[1]).f32(v[2]);
    return;
  }
  // Each face is 20 bytes and indexes the four positions written by the call with faces false.
  for (auto& t : f) b.i32(t[0]).i32(t[1]).i32(t[2]).i32(1).i32(0);
}

// The mesh target reads a format byte (odd: record, even: model file) and a
// frame word ahead of the file.
std::string meshRecord() {
  Bytes b;
  b.data = "\x01";
  b.u32(0);
  // The two counts of 4 equal the four positions and four faces tetra writes after.
  b.u32(1).zeros(12).i32(4).i32(4).matrix(0).i32(0);
  tetra(b, false);
  tetra(b, true);
  if (b.data.size() < 141) b.zeros(141 - b.data.size());
  return b.data;
}

std::string modelFile(bool animated, bool uv) {
  Bytes b;
  // An even format byte selects the model-file reading; the float after it is the frame.
  b.data = std::string(1, '\x08');
  b.f32(0.5f);
  // When animated, the 3 matches the three frame matrices appended at the end.
  b.u32(0x3D3D3D3D).i32(animated).i32(0).i32(0).i32(0).i32(animated ? 3 : 0).i32(0).i32(animated ? 2 : 0);
  b.f32(0).matrix(0).i32(4).i32(4);
  tetra(b, false);
  tetra(b, true);
  // Twelve corners, three for each of the four faces.
  for (int corner = 0; corner < 12; ++corner) b.f32(0).f32(0).f32(1);  // corner normals
  b.i32(uv);
  if (uv) {
    b.i32(1).i32(0);
    // Corner 4, for example, gets (0.5, 1, 0).
    for (int corner = 0; corner < 12; ++corner) b.f32(0.5f).f32(static_cast<float>(corner % 3)).f32(0);
  }
  b.i32(0).i32(0);  // no extra block, no camera
  if (animated)
    for (int frame = 0; frame < 3; ++frame) b.matrix(static_cast<float>(frame));
  return b.data;
}

// The transform path target reads the frame (float) ahead of the file.
std::string transformPath(float frame, bool animated) {
  Bytes b;
  b.f32(frame).i32(animated).i32(4).i32(1).i32(3).zeros(4).matrix(-1);
  if (animated)
    for (int k = 1; k <= 3; ++k) b.matrix(static_cast<float>(k));
  return b.data;
}

std::string nullTransform(float frame) {
  Bytes b;
  // The length word is the byte count of what follows: three matrices of 48 bytes each, 144.
  b.f32(frame).i32(3 * 48);
  for (int k = 0; k < 3; ++k) b.matrix(static_cast<float>(k));
  return b.data;
}

// A few frames of a small clip, by the player's own encoder wrapper.
std::string video(const std::string& codec, int32_t frames) {
  quib::VideoEncodeSettings settings;
  settings.codec = codec;
  settings.width = 16;
  settings.height = 8;
  settings.frameCount = frames;
  settings.keyframeInterval = 2;
  std::string why;
  return quib::encodeVideo(settings, [](int32_t frame, uint8_t* rgb, int32_t stride) {
    // Only the 16 × 3 bytes of each row are written; bytes past them up to stride stay as the
    // encoder left them. Frame 1, x = 2, y = 3 gives 40 + 10 + 3 = 53, wrapping past 255.
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 16 * 3; ++x) rgb[y * stride + x] = static_cast<uint8_t>(frame * 40 + x * 5 + y);
  }, why);
}

std::string exchange(uint8_t classPosition, const std::string& text) {
  Bytes b;
  b.data = std::string(1, static_cast<char>(classPosition));
  // The text follows with no length or terminator, so it ends where the file ends.
  for (uint32_t v : {8u, 0xFF336699u, 0x3F800000u, 0u}) b.u32(v);
  b.data += text;
  return b.data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quib_fuzz_seeds DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  // The root must exist before sound writes its temporary file into it.
  fs::create_directories(dir);
  put(dir, "image", "rgba.png", png(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8));
  put(dir, "image", "grey16.png", png(2, 2, PNG_COLOR_TYPE_GRAY, 16));
  put(dir, "image", "palette.png", png(4, 1, PNG_COLOR_TYPE_PALETTE, 1));
  put(dir, "image", "rgb.jpg", jpeg(9, 7, 3));
  put(dir, "image", "grey.jpg", jpeg(8, 8, 1));
  put(dir, "audio", "mono.wav", sound(dir, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1));
  put(dir, "audio", "stereo.flac", sound(dir, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2));
  put(dir, "audio", "stereo.ogg", sound(dir, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2));
  put(dir, "audio", "float.aiff", sound(dir, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 3));
  put(dir, "camera_path", "still", cameraPath(0, 0, 0).data);
  put(dir, "camera_path", "keys", cameraPath(1, 2, 5).data);
  put(dir, "transform_path", "still", transformPath(0, false));
  put(dir, "transform_path", "animated", transformPath(2.5f, true));
  put(dir, "transform_path", "null", nullTransform(1.5f));
  put(dir, "video", "mpeg4.avi", video("mpeg4", 4));
  put(dir, "video", "mjpeg.avi", video("mjpeg", 3));
  put(dir, "mesh", "record", meshRecord());
  put(dir, "mesh", "model", modelFile(false, true));
  put(dir, "mesh", "animated", modelFile(true, false));
  // Explicit lengths keep the embedded NUL bytes, at which the const char* constructor would stop;
  // 27 counts through the literal's own terminating NUL.
  put(dir, "framer", "split", std::string("\x03\x02\x05\x01", 4) + std::string("SETPARAM 3 1 5*\0GETVAR a*\0", 27));
  put(dir, "node_exchange", "fill", exchange(2, ""));
  put(dir, "node_exchange", "text", exchange(60, "Hello \"there\"\\\r\nworld"));
  // The explicit length keeps the byte after \x05, which is NUL.
  put(dir, "document", "small", std::string("\x03\x01\x07\x02\x05\x00\x09\x08\x04\x06\x01\x02\x03", 13));
  return 0;
}
