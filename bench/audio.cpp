// Music engine speed: decoding, equalising and mixing four stereo streams
// must run far faster than real time, and a frame's syncMusicSlots must stay
// well under a millisecond.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "script/music_slots.h"
#include "script/script_host.h"

namespace quib {
namespace {

// Byte sink for libsndfile's virtual I/O: at is the current position, and a write past the end
// grows the vector.
struct Growing {
  std::vector<std::uint8_t> bytes;
  sf_count_t at = 0;
};

// A ten-second stereo chord, so the codecs have something to work on.
std::vector<std::uint8_t> encodeMusic(int format, int rate) {
  Growing out;
  SF_VIRTUAL_IO io{
      [](void* u) { return static_cast<sf_count_t>(static_cast<Growing*>(u)->bytes.size()); },
      [](sf_count_t o, int w, void* u) {
        auto* g = static_cast<Growing*>(u);
        // The new position is the chosen base (start, current position or end) plus the offset.
        g->at = (w == SEEK_CUR ? g->at : w == SEEK_END ? static_cast<sf_count_t>(g->bytes.size()) : 0) + o;
        return g->at;
      },
      [](void* p, sf_count_t n, void* u) {
        auto* g = static_cast<Growing*>(u);
        // Reads the smaller of n and the bytes left, never below 0.
        n = std::max<sf_count_t>(0, std::min<sf_count_t>(n, static_cast<sf_count_t>(g->bytes.size()) - g->at));
        std::copy_n(g->bytes.data() + g->at, n, static_cast<std::uint8_t*>(p));
        g->at += n;
        return n;
      },
      [](const void* p, sf_count_t n, void* u) {
        auto* g = static_cast<Growing*>(u);
        // A write past the current size grows the buffer to fit, while a write at an earlier
        // position overwrites in place.
        if (g->at + n > static_cast<sf_count_t>(g->bytes.size())) g->bytes.resize(static_cast<size_t>(g->at + n));
        std::copy_n(static_cast<const std::uint8_t*>(p), n, g->bytes.data() + g->at);
        g->at += n;
        return n;
      },
      [](void* u) { return static_cast<Growing*>(u)->at; }};
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = format;
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
  // Returns no bytes if libsndfile cannot open this format for writing.
  if (!file) return {};
  const int frames = 10 * rate;
  std::vector<float> samples(2 * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // 220, 277 and 330 Hz at 0.2 each, so the sum stays within ±0.6.
    const double v = 0.2 * (std::sin(2 * std::numbers::pi * 220 * t) + std::sin(2 * std::numbers::pi * 277 * t) +
                            std::sin(2 * std::numbers::pi * 330 * t));
    samples[2 * i] = samples[2 * i + 1] = static_cast<float>(v);
  }
  sf_writef_float(file, samples.data(), frames);
  sf_close(file);
  return std::move(out.bytes);
}

// The four streams share one encoded buffer, and each gets three equaliser bands; the first band
// is also set again through setEqualiser.
void startFourStreams(AudioEngine& engine, int format, int rate, std::vector<StreamHandle>& streams) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(encodeMusic(format, rate));
  for (int i = 0; i < 4; ++i) {
    std::string error;
    const StreamHandle s = engine.createStream(bytes, error);
    engine.setEqualiser(engine.addEqualiser(s, {80, 6, 6}), {80, 6, 6});
    engine.addEqualiser(s, {1000, 6, -3});
    engine.addEqualiser(s, {8000, 6, 3});
    engine.play(s, true);
    streams.push_back(s);
  }
}

void BM_DecodeEqualiseMixFourStreams(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const int rate = static_cast<int>(state.range(1));
  AudioEngine engine;
  std::vector<StreamHandle> streams;
  startFourStreams(engine, format, rate, streams);
  constexpr int kBlock = 1024;
  std::vector<float> out(2 * kBlock);
  long long frames = 0;
  for (auto _ : state) {
    engine.render(out.data(), kBlock);
    frames += kBlock;
    for (StreamHandle s : streams)
      if (!engine.isActive(s)) engine.play(s, true);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of music per second of processing: the real-time factor.
  state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(frames) / engine.outputRate(),
                                                    benchmark::Counter::kIsRate);
}
// Each Args pair is a libsndfile major format with its encoding, and the sample rate the test
// chord is encoded at.
BENCHMARK(BM_DecodeEqualiseMixFourStreams)
    ->ArgNames({"format", "rate"})
    ->Args({SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100})
    ->Args({SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100})
    ->Args({SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100})
    ->Args({SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100})
    ->Args({SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 48000});

void BM_SyncMusicSlotsWithFourPlaying(benchmark::State& state) {
  // The slots take music by path, so the encoded chord is written to a temporary file first and
  // removed at the end.
  const auto path = std::filesystem::temp_directory_path() / "quib_bench_music.ogg";
  {
    const auto bytes = encodeMusic(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  AudioEngine engine;
  MusicSlots slots(engine);
  ScriptHost host;
  host.start();
  // Builds a script table of four slots, each naming the same file in a long-bracket string, so
  // the path needs no escaping.
  host.run("music = {}; for i = 1, 4 do music[i] = {cmd = 1, status = 0, fft = {}, trackname = [[" + path.string() +
           "]]} end");
  syncMusicSlots(host, slots);
  // 4410 frames is a tenth of a second at 44100 Hz.
  std::vector<float> out(2 * 4410);
  engine.render(out.data(), 4410);  // some sound for the spectrum
  // Time stands still, so the four slots stay playing for every iteration.
  for (auto _ : state) syncMusicSlots(host, slots);
  int playing = 0;
  // The counters report how many slots are playing after the loop, and whether the fourth slot's
  // first spectrum value came out above 0.
  for (const MusicSlot& slot : slots.slots) playing += slot.playing;
  state.counters["playing"] = playing;
  state.counters["fft_written"] = host.getFloat("music[4].fft[1]") > 0;
  std::filesystem::remove(path);
}
BENCHMARK(BM_SyncMusicSlotsWithFourPlaying)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quib
