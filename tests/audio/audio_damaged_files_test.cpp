// Truncated and corrupted music files of every format must be refused with a
// reason or play out to an end: never crash, never hang.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/audio/audio_fixtures.h"
#include "audio/audio_engine.h"

namespace quib {
namespace {

struct Damage {
  const char* name;
  std::vector<std::uint8_t> (*apply)(std::vector<std::uint8_t>);
};

std::vector<std::uint8_t> keepFraction(std::vector<std::uint8_t> bytes, double fraction) {
  bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
  return bytes;
}

std::vector<std::uint8_t> flipBytes(std::vector<std::uint8_t> bytes, size_t from, unsigned seed) {
  std::mt19937 random(seed);
  for (size_t i = from; i < bytes.size(); ++i)
    if (random() % 50 == 0) bytes[i] ^= static_cast<std::uint8_t>(random());
  return bytes;
}

const Damage kDamage[] = {
    {"first 12 bytes", [](auto b) { return keepFraction(b, 12.0 / b.size()); }},
    {"first 100 bytes", [](auto b) { return keepFraction(b, 100.0 / b.size()); }},
    {"half", [](auto b) { return keepFraction(std::move(b), 0.5); }},
    {"all but the last byte", [](auto b) { return keepFraction(b, (b.size() - 1.0) / b.size()); }},
    {"flipped body", [](auto b) { return flipBytes(std::move(b), 64, 7); }},
    {"flipped header", [](auto b) { return flipBytes(std::move(b), 0, 11); }},
    // In an Ogg file, the page of the codebooks: its checksum fails and the
    // header is missing (the decoder library leaks its header state here).
    {"one bit at 418", [](auto b) {
       if (b.size() > 418) b[418] ^= 2;
       return b;
     }},
    {"zeroed header", [](auto b) {
       std::fill_n(b.begin(), std::min<size_t>(b.size(), 64), 0);
       return b;
     }},
};

const std::pair<const char*, int> kFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {"float wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

TEST(AudioDamagedFiles, AreRefusedOrPlayToAnEnd) {
  AudioEngine engine;
  for (const auto& [formatName, format] : kFormats) {
    test::ToneSpec tone;
    tone.format = format;
    tone.seconds = 0.5;
    const std::vector<std::uint8_t> whole = test::encodeTone(tone);
    if (whole.empty()) continue;  // not writable here
    for (const Damage& damage : kDamage) {
      SCOPED_TRACE(std::string(formatName) + ", " + damage.name);
      auto bytes = std::make_shared<const std::vector<std::uint8_t>>(damage.apply(whole));
      std::string error;
      const StreamHandle stream = engine.createStream(bytes, error);
      if (stream == 0) {
        EXPECT_FALSE(error.empty());
        continue;
      }
      engine.play(stream, true);
      // Whatever the header claims, the data holds at most half a second.
      for (int block = 0; block < 200 && engine.isActive(stream); ++block) test::renderSeconds(engine, 0.05);
      EXPECT_FALSE(engine.isActive(stream));
      EXPECT_LE(engine.position(stream), engine.length(stream));
      engine.freeStream(stream);
    }
  }
}

}  // namespace
}  // namespace quib
