/*
 * Builds audio fixtures in memory. encodeTone drives libsndfile through virtual I/O callbacks over
 * a growing byte vector, so any format the library can write comes back as bytes. writeTempFile
 * puts bytes in a file when a path is needed, renderSeconds pulls stereo output from an engine
 * block by block, and meanPower measures the result's left channel.
 */
#include "audio_fixtures.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace quib::test {

namespace {

// Holds the bytes written so far and the current read/write position, which the callbacks share
// through libsndfile's user pointer.
struct GrowingBuffer {
  std::vector<std::uint8_t> bytes;
  sf_count_t offset = 0;
};

sf_count_t bufferLength(void* user) { return static_cast<sf_count_t>(static_cast<GrowingBuffer*>(user)->bytes.size()); }

sf_count_t bufferSeek(sf_count_t offset, int whence, void* user) {
  auto* b = static_cast<GrowingBuffer*>(user);
  // Seeking past the end is allowed, and a later write resizes the vector up to that position,
  // zero-filling the gap. A position below zero is refused with -1.
  sf_count_t base = whence == SEEK_CUR ? b->offset : whence == SEEK_END ? bufferLength(user) : 0;
  if (base + offset < 0) return -1;
  b->offset = base + offset;
  return b->offset;
}

sf_count_t bufferRead(void* out, sf_count_t count, void* user) {
  auto* b = static_cast<GrowingBuffer*>(user);
  // Reads are clamped to what remains. At or past the end the difference is zero or negative and
  // max turns it into 0, so nothing is copied.
  const sf_count_t n = std::max<sf_count_t>(0, std::min<sf_count_t>(count, bufferLength(user) - b->offset));
  std::copy_n(b->bytes.data() + b->offset, n, static_cast<std::uint8_t*>(out));
  b->offset += n;
  return n;
}

sf_count_t bufferWrite(const void* in, sf_count_t count, void* user) {
  auto* b = static_cast<GrowingBuffer*>(user);
  if (b->offset + count > bufferLength(user)) b->bytes.resize(static_cast<size_t>(b->offset + count));
  std::copy_n(static_cast<const std::uint8_t*>(in), count, b->bytes.data() + b->offset);
  b->offset += count;
  return count;
}

sf_count_t bufferTell(void* user) { return static_cast<GrowingBuffer*>(user)->offset; }

}  // namespace

std::vector<std::uint8_t> encodeTone(const ToneSpec& tone) {
  GrowingBuffer buffer;
  SF_VIRTUAL_IO io{bufferLength, bufferSeek, bufferRead, bufferWrite, bufferTell};
  SF_INFO info{};
  info.samplerate = tone.sampleRate;
  info.channels = tone.channels;
  info.format = tone.format;
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &buffer);
  if (!file) return {};
  // Frames are truncated: 1.0 s at 44100 Hz gives 44100 frames, and with 2 channels 88200
  // interleaved samples, every channel carrying the same sine.
  const auto frames = static_cast<sf_count_t>(tone.seconds * tone.sampleRate);
  std::vector<float> samples(static_cast<size_t>(frames) * tone.channels);
  for (sf_count_t i = 0; i < frames; ++i) {
    const double phase = 2.0 * std::numbers::pi * tone.frequency * static_cast<double>(i) / tone.sampleRate;
    for (int c = 0; c < tone.channels; ++c)
      samples[static_cast<size_t>(i * tone.channels + c)] = static_cast<float>(tone.amplitude * std::sin(phase));
  }
  const sf_count_t written = sf_writef_float(file, samples.data(), frames);
  // The file is closed before the bytes are taken, so anything the library writes while closing
  // lands in the buffer.
  sf_close(file);
  if (written != frames) return {};
  return std::move(buffer.bytes);
}

AudioBytes toneBytes(const ToneSpec& tone) {
  return std::make_shared<const std::vector<std::uint8_t>>(encodeTone(tone));
}

std::string writeTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto folder = std::filesystem::temp_directory_path() / "quib_audio_tests";
  std::filesystem::create_directories(folder);
  const auto path = folder / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::vector<float> renderSeconds(AudioEngine& engine, double seconds) {
  constexpr int kBlock = 1024;
  const auto frames = static_cast<size_t>(seconds * engine.outputRate());
  std::vector<float> out(2 * frames);
  // For 0.5 s at 48000 Hz the loop renders 24000 frames as 23 blocks of 1024 and a last block of
  // 448, each frame two interleaved floats.
  for (size_t done = 0; done < frames;) {
    const int n = static_cast<int>(std::min<size_t>(kBlock, frames - done));
    engine.render(out.data() + 2 * done, n);
    done += n;
  }
  return out;
}

double meanPower(const std::vector<float>& stereo, size_t skipFrames) {
  double sum = 0;
  size_t count = 0;
  // Starting at index 2 × skipFrames and stepping by 2 visits only left samples. With nothing
  // left, count stays 0 and the result is 0.
  for (size_t i = 2 * skipFrames; i < stereo.size(); i += 2, ++count) sum += double(stereo[i]) * stereo[i];
  return count ? sum / count : 0;
}

}  // namespace quib::test
