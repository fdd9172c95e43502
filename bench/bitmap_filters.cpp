// Every filter, distortion and Mixer type at side 1024, in pixels per
// second beside a memset of the same buffer; Blur at growing radii; and
// image decoding against the libraries' own decode of the same files.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/distort.h"
#include "bitmap/filters.h"
#include "bitmap/image_decode.h"
#include "bitmap/loaders.h"
#include "bitmap/mixer.h"
#include "engine/bits.h"
#include "engine/catalog.h"
#include "tests/bitmap/loaders_fixtures.h"

namespace quib {
namespace {

// Every operator case runs on 1024 × 1024 inputs, and kPixels, 1048576, is reported as the items
// per iteration.
constexpr int kSide = 1024;
constexpr int64_t kPixels = int64_t{kSide} * kSide;

// Builds a deterministic test image: sine and cosine ramps in the first two channels, a diagonal
// ramp in the third and a constant 0.8 in the fourth, with the same noise added to the first two.
std::unique_ptr<Bitmap> photoLike(int side, uint32_t seed) {
  auto b = std::make_unique<Bitmap>();
  b->allocate(side);
  uint32_t state = seed;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Linear congruential step; its top byte over 2550 gives noise from 0 to 0.1.
      state = state * 1664525u + 1013904223u;
      const float noise = static_cast<float>(state >> 24) / 2550.0f;
      float* p = b->pixel(x, y);
      // The first two channels stay within 0.1 to 1.0: 0.5 ± 0.4, plus noise of up to 0.1.
      p[0] = 0.5f + 0.4f * std::sin(x * 0.01f + seed) + noise;
      p[1] = 0.5f + 0.4f * std::cos(y * 0.013f) + noise;
      p[2] = static_cast<float>(x + y) / (2.0f * side);
      p[3] = 0.8f;
    }
  }
  return b;
}

struct Inputs {
  // Three images with different seeds, so two- and three-input operators get distinct sources.
  std::unique_ptr<Bitmap> a = photoLike(kSide, 1), b = photoLike(kSide, 2), c = photoLike(kSide, 3);
};

// Built once on first use and shared by every benchmark.
Inputs& inputs() {
  static Inputs in;
  return in;
}

// The slot values are copied and padded with zeros to 64 entries, so a case lists only its leading
// parameters; count picks the first one to three shared inputs.
void runOperator(benchmark::State& state, ExecuteFn fn, std::vector<uint32_t> slots, int count) {
  slots.resize(64, 0);
  Bitmap output;
  ExecutionContext c;
  c.currentValues = slots.data();
  c.bitmapOutput = &output;
  c.inputCount = count;
  Bitmap* all[] = {inputs().a.get(), inputs().b.get(), inputs().c.get()};
  for (int i = 0; i < count; ++i) c.bitmapInputs.push_back(all[i]);
  for (auto _ : state) {
    fn(c);
    benchmark::DoNotOptimize(output.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_Memset(benchmark::State& state) {
  Bitmap b;
  b.allocate(kSide);
  for (auto _ : state) {
    // Clears valueCount floats of a side-1024 bitmap, as the baseline for the pixels-per-second
    // figures.
    std::memset(b.pixels, 0, static_cast<size_t>(b.valueCount) * sizeof(float));
    benchmark::DoNotOptimize(b.pixels);
    // ClobberMemory makes the cleared memory count as written, so the memset is not optimised
    // away.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

// One registered benchmark: its label, the operator, its parameter slots and how many inputs it
// takes.
struct Case {
  const char* name;
  ExecuteFn fn;
  std::vector<uint32_t> slots;
  int inputs;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    // Slot lists hold raw 32-bit parameters; float parameters go through bitsFromFloat.
    std::vector<Case> v = {
        {"Blur/r4", executeBlur, {4, 4, 32, 1, 0}, 1},
        {"Blur/r40", executeBlur, {40, 40, 32, 1, 0}, 1},
        {"Blur/r100", executeBlur, {100, 100, 32, 1, 0}, 1},
        {"Blur/r100_clamp", executeBlur, {100, 100, 32, 1, 1}, 1},
        // Gamma 1 takes the fast path, 2.2 the power function.
        {"BrightnessContrast/gamma1", executeBrightnessContrast, {140, 60, bitsFromFloat(1)}, 1},
        {"BrightnessContrast/gamma2.2", executeBrightnessContrast, {140, 60, bitsFromFloat(2.2f)},
         1},
        {"Dithering/FloydSteinberg", executeDithering, {4, 0}, 1},
        {"Dithering/JarvisJudiceNinke", executeDithering, {4, 1}, 1},
        {"Bump", executeBump, {60, 30, 20, 100}, 2},
        {"Clamp", executeClamp, {0xFF000000, 30, 200, 1}, 1},
        {"Colorize", executeColorize, {0xFF000000, 0xFF7F0000, 0xFFFF007F, 128}, 1},
        {"ColorVar", executeColorVar, {100, 150, 130}, 1},
        {"Diffusion/down", executeDiffusion, {700, 20, 1, 1}, 1},
        {"Diffusion/right", executeDiffusion, {700, 20, 1, 2}, 1},
        {"HueSaturation", executeHueSaturation, {60, 140}, 1},
        {"Posterize", executePosterize, {8}, 1},
        {"Solarize", executeSolarize, {128}, 1},
        {"ToneMap", executeToneMap, {bitsFromFloat(1.0f)}, 1},
        {"ToNormalMap", executeToNormalMap, {100}, 1},
        {"Displacement", executeDisplacement, {128, 128}, 3},
        {"SphereDistort/sinusoidal", executeSphereDistort, {1}, 1},
        {"SphereDistort/disc", executeSphereDistort, {0}, 1},
        {"ZoomRotate", executeZoomRotate, {10, 20, 256, 256, 300, 120, 90, 0}, 1},
        {"Twirl", executeTwirl, {256, 256, 100, 100}, 1},
        {"ResizePlace/bilinear", executeResizePlace, {6, 1, 0, 0, 512, 512}, 1},
    };
    // Sixteen Mixer types, numbered 0 to 15 by their place here; t serves both as the index and as
    // the operator's type slot.
    static const char* mixerNames[16] = {"add", "subtract", "multiply", "overlay", "screen",
                                         "burn", "darken", "lighten", "blendInAlpha",
                                         "blendOutAlpha", "addInAlpha", "addOutAlpha",
                                         "alpha", "contrast", "hue", "saturation"};
    // The names must outlive the registration: kept in a deque of their own.
    static std::deque<std::string> mixerLabels;
    for (uint32_t t = 0; t < 16; ++t) {
      // Labels read like Mixer/3_overlay.
      mixerLabels.push_back("Mixer/" + std::to_string(t) + "_" + mixerNames[t]);
      // c_str points into a string in the deque, which does not move when later labels are pushed
      // at the back.
      v.push_back({mixerLabels.back().c_str(), executeMixer, {t}, 2});
    }
    return v;
  }();
  return all;
}

// Registers every case through the initialiser of this flag; the flag's value itself is never
// read.
const bool registered = [] {
  for (const Case& c : cases()) {
    // Captures c by reference into the static vector returned by cases(), which lives until the
    // program ends.
    benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& s) {
      runOperator(s, c.fn, c.slots, c.inputs);
    })->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// ------------------------------------------------------------- Decoding

std::string photoJpeg() {
  // The test JPEG is encoded once, on the first call; later calls copy the cached bytes.
  static const std::string bytes = filtertest::writeJpeg(
      kSide, kSide, 3, [](int x, int y, int c) {
        // Each sample is 127, plus a wave of at most ±100, plus a pattern term from 0 to 15, so it
        // stays within 27 to 242 and fits a byte.
        return static_cast<uint8_t>(127 + 100 * std::sin(x * 0.02f + c) * std::cos(y * 0.015f) +
                                    ((x * 7 + y * 13) & 15));
      }, false, 90);
  return bytes;
}

std::string photoPng() {
  static const std::string bytes = filtertest::writeRgbaPng(kSide, kSide, [](int x, int y) {
    // Red and green follow separate waves, blue a repeating diagonal pattern, and alpha is fully
    // opaque at 255.
    return std::array<uint8_t, 4>{static_cast<uint8_t>(127 + 100 * std::sin(x * 0.02f)),
                                  static_cast<uint8_t>(127 + 100 * std::cos(y * 0.015f)),
                                  static_cast<uint8_t>((x * 7 + y * 13) & 255), 255};
  });
  return bytes;
}

// libjpeg on its own: header, decompression, scanlines into a buffer of
// its own, as any decode must allocate one.
void BM_LibraryJpegDecode(benchmark::State& state) {
  const std::string data = photoJpeg();
  for (auto _ : state) {
    std::vector<uint8_t> samples(size_t{kSide} * kSide * 3);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // Reads one scanline at a time into its row of the three-bytes-per-pixel buffer.
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = samples.data() + size_t{info.output_scanline} * info.output_width * 3;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_LibraryJpegDecode)->Unit(benchmark::kMillisecond);

// Times the engine's full path from JPEG bytes to a Bitmap, for comparison with the library-only
// decode above.
void BM_DecodeJPEGIntoBitmap(benchmark::State& state) {
  const std::string data = photoJpeg();
  Bitmap out;
  for (auto _ : state) {
    DecodedImage image;
    std::string error;
    decodeJPEG(data, image, error);
    imageToBitmap(image, kJpegSideLimit, false, out);
    benchmark::DoNotOptimize(out.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_DecodeJPEGIntoBitmap)->Unit(benchmark::kMillisecond);

// The two halves of the above, apart.
void BM_DecodeJPEGOnly(benchmark::State& state) {
  const std::string data = photoJpeg();
  for (auto _ : state) {
    DecodedImage image;
    std::string error;
    decodeJPEG(data, image, error);
    benchmark::DoNotOptimize(image.samples.data());
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_DecodeJPEGOnly)->Unit(benchmark::kMillisecond);

// Decodes once, outside the loop, so only the conversion into the Bitmap is timed.
void BM_JpegSamplesToBitmap(benchmark::State& state) {
  DecodedImage image;
  std::string error;
  decodeJPEG(photoJpeg(), image, error);
  Bitmap out;
  for (auto _ : state) {
    imageToBitmap(image, kJpegSideLimit, false, out);
    benchmark::DoNotOptimize(out.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_JpegSamplesToBitmap)->Unit(benchmark::kMillisecond);

void BM_LibraryPngDecode(benchmark::State& state) {
  const std::string data = photoPng();
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // The simplified libpng API: reading the header fills in width and height, the format is then
    // set to RGBA, and PNG_IMAGE_SIZE sizes the buffer.
    png_image_begin_read_from_memory(&image, data.data(), data.size());
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> samples(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for tightly packed rows.
    png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_LibraryPngDecode)->Unit(benchmark::kMillisecond);

// Same as the JPEG path: decoding and conversion to a Bitmap, timed together.
void BM_DecodePNGIntoBitmap(benchmark::State& state) {
  const std::string data = photoPng();
  Bitmap out;
  for (auto _ : state) {
    DecodedImage image;
    std::string error;
    decodePNG(data, image, error);
    imageToBitmap(image, kPngSideLimit, false, out);
    benchmark::DoNotOptimize(out.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_DecodePNGIntoBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
