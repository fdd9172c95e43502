// Video decoding speed on one core: a 640 x 480 MPEG-4 clip of 10 seconds
// (a keyframe every second) decoded in order and by random jumps, each
// frame converted to the texture's RGB rows. Targets: in order at least 8 x
// real time; a random jump under 3 frame times (120 ms at 25 fps).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "gpu/video_decoder.h"
#include "tools/video_clip.h"

namespace quib {
namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kFrameSeconds = 0.04;

const std::string& clip() {
  static const std::string file = [] {
    ClipSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.seconds = 10;
    std::string error;
    std::string bytes = encodeDemoClip(settings, error);
    if (bytes.empty()) std::fprintf(stderr, "clip: %s\n", error.c_str());
    return bytes;
  }();
  return file;
}

struct OpenClip {
  VideoDecoder decoder;
  int32_t stride = (kWidth * 3 + 3) & ~3;
  std::vector<uint8_t> rows = std::vector<uint8_t>(static_cast<size_t>(stride) * kHeight);
  bool ok = false;
  OpenClip() {
    std::string why;
    ok = decoder.open(clip(), why) == VideoDecoder::OpenResult::kOpened;
    if (!ok) std::fprintf(stderr, "open: %s\n", why.c_str());
  }
};

void BM_DecodeInOrder(benchmark::State& state) {
  OpenClip c;
  if (!c.ok) return state.SkipWithError("no clip");
  int32_t frame = 0;
  for (auto _ : state) {
    if (!c.decoder.frame(frame, c.rows.data(), c.stride)) return state.SkipWithError("decode");
    frame = (frame + 1) % c.decoder.frameCount();
  }
  // Seconds of video per second of decoding.
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeInOrder)->Unit(benchmark::kMillisecond);

void BM_RandomJump(benchmark::State& state) {
  OpenClip c;
  if (!c.ok) return state.SkipWithError("no clip");
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> pick(0, c.decoder.frameCount() - 1);
  for (auto _ : state) {
    const int32_t frame = pick(random);
    if (!c.decoder.frame(frame, c.rows.data(), c.stride)) return state.SkipWithError("decode");
  }
  // Frame times (40 ms) one jump costs.
  state.counters["frame_times"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RandomJump)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
