/*
 * Writes a one-second tone in each audio format that libsndfile here can read, opens it as an
 * engine stream, checks its reported length, then plays it: half a second in, the loudness and
 * position must match, and after the end the stream must be inactive with position equal to
 * length.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "audio_fixtures.h"
#include "script/audio/audio_engine.h"

namespace quib {
namespace {

using test::encodeTone;
using test::renderSeconds;
using test::ToneSpec;
using test::toneBytes;

// format is the full write format for the fixture, major the container checked for read support,
// and lossy widens the length tolerance.
struct FormatCase {
  const char* name;
  int format;
  int major;
  bool lossy;
};

const FormatCase kFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV, false},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_FLAC, false},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_OGG, true},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_MPEG, true},
};

class AudioFormatTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    if (!decoderReadsFormat(GetParam().major)) GTEST_SKIP() << "libsndfile here does not read " << GetParam().name;
  }
  AudioEngine engine;
};

TEST_P(AudioFormatTest, DecodesPlaysToTheEndAndReportsItsLength) {
  ToneSpec spec;
  spec.format = GetParam().format;
  spec.seconds = 1.0;
  const AudioBytes bytes = toneBytes(spec);
  ASSERT_FALSE(bytes->empty()) << "cannot write the fixture";
  std::string error;
  const StreamHandle stream = engine.createStream(bytes, error);
  ASSERT_NE(stream, 0u) << error;
  const double lengthSeconds = engine.bytesToSeconds(stream, static_cast<std::int64_t>(engine.length(stream)));
  // Lossy encodings may not keep the exact length, so they get 0.06 s instead of 1e-9.
  EXPECT_NEAR(lengthSeconds, 1.0, GetParam().lossy ? 0.06 : 1e-9);

  ASSERT_TRUE(engine.play(stream, true));
  const auto out = renderSeconds(engine, 0.5);
  // A sine of amplitude 0.5 has mean power 0.5² / 2 = 0.125.
  EXPECT_NEAR(test::meanPower(out, 4096), 0.125, 0.01);  // 0.5 amplitude sine
  EXPECT_NEAR(engine.bytesToSeconds(stream, static_cast<std::int64_t>(engine.position(stream))), 0.5, 0.01);
  EXPECT_TRUE(engine.isActive(stream));
  // 0.5 + 0.6 = 1.1 s, past the 1.0 s tone's end.
  renderSeconds(engine, 0.6);
  EXPECT_FALSE(engine.isActive(stream));
  EXPECT_EQ(engine.position(stream), engine.length(stream));
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quib
