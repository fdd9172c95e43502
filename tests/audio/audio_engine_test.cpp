/*
 * Tests AudioEngine through its handle API: streams are made from encoded tones held in memory,
 * played, and the mixed output pulled by renderSeconds is measured for power, position and
 * spectrum. Positions and lengths are byte counts in the stream's own frame layout, two bytes per
 * sample per channel as the mono test shows, and are converted with bytesToSeconds and
 * secondsToBytes. A parameterised suite runs one play-and-seek sequence on each container and
 * skips those the local libsndfile cannot read. A fixture suite covers resampling, stop and
 * rewind, seek limits, volume, equaliser bands, mix limiting, spectrum, bad handles and the two
 * device-less outputs.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "support/audio/audio_fixtures.h"
#include "audio/audio_engine.h"

namespace quib {
namespace {

using test::encodeTone;
using test::renderSeconds;
using test::ToneSpec;
using test::toneBytes;

// format is the full libsndfile word used to encode the fixture; major is only its container part,
// which decoderReadsFormat checks; lossy widens the tolerance on the decoded length.
struct FormatCase {
  const char* name;
  int format;
  int major;
  bool lossy;
};

// WAV and FLAC must decode to exactly one second (tolerance 1e-9); Ogg Vorbis and MP3 may pad or
// trim at frame edges, so they get 0.06 s.
const FormatCase kFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV, false},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_FLAC, false},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_OGG, true},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_MPEG, true},
};

class AudioFormatTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    // A decoder built without a container skips that case instead of failing it.
    if (!decoderReadsFormat(GetParam().major)) GTEST_SKIP() << "libsndfile here does not read " << GetParam().name;
  }
  AudioEngine engine;
};

TEST_P(AudioFormatTest, DecodesPlaysToTheEndAndReportsItsLength) {
  ToneSpec tone;
  tone.format = GetParam().format;
  tone.seconds = 1.0;
  const AudioBytes bytes = toneBytes(tone);
  ASSERT_FALSE(bytes->empty()) << "cannot write the fixture";
  std::string error;
  const StreamHandle stream = engine.createStream(bytes, error);
  ASSERT_NE(stream, 0u) << error;
  // length() is in bytes and must be turned into seconds before it can be compared with the
  // one-second tone.
  const double lengthSeconds = engine.bytesToSeconds(stream, static_cast<std::int64_t>(engine.length(stream)));
  EXPECT_NEAR(lengthSeconds, 1.0, GetParam().lossy ? 0.06 : 1e-9);

  ASSERT_TRUE(engine.play(stream, true));
  const auto out = renderSeconds(engine, 0.5);
  // The default tone's sine has amplitude 0.5, so its mean power is 0.5² / 2 = 0.125.
  EXPECT_NEAR(test::meanPower(out, 4096), 0.125, 0.01);  // 0.5 amplitude sine
  EXPECT_NEAR(engine.bytesToSeconds(stream, static_cast<std::int64_t>(engine.position(stream))), 0.5, 0.01);
  EXPECT_TRUE(engine.isActive(stream));
  // The seek happens while the stream is playing: after 0.1 s more output the position must read
  // 0.25 + 0.1 = 0.35 s.
  ASSERT_TRUE(engine.setPosition(stream, static_cast<std::uint64_t>(engine.secondsToBytes(stream, 0.25))));
  renderSeconds(engine, 0.1);
  EXPECT_NEAR(engine.bytesToSeconds(stream, static_cast<std::int64_t>(engine.position(stream))), 0.35, 0.01);
  // 0.35 + 0.75 = 1.1 s runs past the 1 s end, so the stream must stop and rest exactly at its
  // length, not past it.
  renderSeconds(engine, 0.75);
  EXPECT_FALSE(engine.isActive(stream));
  EXPECT_EQ(engine.position(stream), engine.length(stream));
}

// gtest builds each instance's name from the case's name field.
INSTANTIATE_TEST_SUITE_P(Formats, AudioFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

class AudioEngineTest : public ::testing::Test {
 protected:
  // A failed create records a non-fatal failure carrying the engine's error text, yet the handle
  // is still returned so that the test goes on.
  StreamHandle open(const ToneSpec& tone) {
    std::string error;
    const StreamHandle stream = engine.createStream(toneBytes(tone), error);
    EXPECT_NE(stream, 0u) << error;
    return stream;
  }
  double seconds(std::uint64_t bytes, StreamHandle stream) {
    return engine.bytesToSeconds(stream, static_cast<std::int64_t>(bytes));
  }
  AudioEngine engine;
};

TEST_F(AudioEngineTest, BytesCountTheFilesOwnSixteenBitFormat) {
  ToneSpec mono;
  mono.sampleRate = 22050;
  mono.channels = 1;
  mono.seconds = 2.0;
  const StreamHandle stream = open(mono);
  // 2 s × 22050 frames/s × 1 channel × 2 bytes = 88200 bytes.
  EXPECT_EQ(engine.length(stream), 2u * 22050u * 2u);
  EXPECT_EQ(engine.secondsToBytes(stream, 1.0), 44100);
  // Negative times are converted, not clamped: -5 s × 44100 bytes/s = -220500.
  EXPECT_EQ(engine.secondsToBytes(stream, -5.0), -5 * 44100);
  // 0.00003 s × 22050 ≈ 0.66 of a frame; the fraction is dropped, giving 0 bytes.
  EXPECT_EQ(engine.secondsToBytes(stream, 0.00003), 0);  // whole frames only
  EXPECT_DOUBLE_EQ(engine.bytesToSeconds(stream, 44100), 1.0);
}

TEST_F(AudioEngineTest, ResamplesToTheOutputRateAndCountsPositionInTheFileRate) {
  ToneSpec tone;
  tone.sampleRate = 22050;
  tone.channels = 1;
  tone.seconds = 1.0;
  tone.frequency = 1000;
  const StreamHandle stream = open(tone);
  engine.play(stream, true);
  renderSeconds(engine, 0.5);
  // The tone is 22050 Hz mono, yet 0.5 s of output still moves the position by 0.5 s of the file,
  // so position is counted in file time.
  EXPECT_NEAR(seconds(engine.position(stream), stream), 0.5, 0.01);
  SpectrumAnalyser::Magnitudes m{};
  ASSERT_TRUE(engine.spectrum(stream, m));
  const auto peak = std::max_element(m.begin(), m.end()) - m.begin();
  // A 1000 Hz tone lands near bin 1000 × 256 / 44100 ≈ 5.8 only if the spectrum is taken at the
  // 44100 Hz output rate, not at the file's 22050 Hz.
  EXPECT_NEAR(static_cast<double>(peak), 1000.0 * 256 / 44100, 1.0);  // played at the output rate
  // 0.5 + 0.55 = 1.05 s is past the one-second tone.
  renderSeconds(engine, 0.55);
  EXPECT_FALSE(engine.isActive(stream));
}

TEST_F(AudioEngineTest, StopKeepsThePositionAndPlayFromStartRewinds) {
  const StreamHandle stream = open(ToneSpec{});
  engine.play(stream, true);
  renderSeconds(engine, 0.25);
  engine.stop(stream);
  EXPECT_FALSE(engine.isActive(stream));
  const auto stopped = engine.position(stream);
  const auto silent = renderSeconds(engine, 0.1);
  // A stopped stream adds exact silence to the mix and its position stays frozen.
  EXPECT_EQ(test::meanPower(silent), 0.0);
  EXPECT_EQ(engine.position(stream), stopped);
  engine.play(stream, false);
  renderSeconds(engine, 0.25);
  // play(false) resumes from the stopped point: 0.25 + 0.25 = 0.5 s.
  EXPECT_NEAR(seconds(engine.position(stream), stream), 0.5, 0.01);
  engine.play(stream, true);
  // play(true) rewinds at once, before any block is rendered.
  EXPECT_EQ(engine.position(stream), 0u);
}

TEST_F(AudioEngineTest, SeeksWithinTheStreamAndRefusesPastItsEnd) {
  ToneSpec tone;
  tone.seconds = 2.0;
  const StreamHandle stream = open(tone);
  engine.play(stream, true);
  EXPECT_TRUE(engine.setPosition(stream, static_cast<std::uint64_t>(engine.secondsToBytes(stream, 1.5))));
  EXPECT_NEAR(seconds(engine.position(stream), stream), 1.5, 1e-9);
  renderSeconds(engine, 0.25);
  EXPECT_NEAR(seconds(engine.position(stream), stream), 1.75, 0.01);
  // A target four bytes past the end is refused and leaves the position where it was.
  EXPECT_FALSE(engine.setPosition(stream, engine.length(stream) + 4));
  EXPECT_NEAR(seconds(engine.position(stream), stream), 1.75, 0.01);
  // Seeking exactly to the length is accepted; the next block then finds no data and ends the
  // stream.
  EXPECT_TRUE(engine.setPosition(stream, engine.length(stream)));
  renderSeconds(engine, 0.05);
  EXPECT_FALSE(engine.isActive(stream));
}

TEST_F(AudioEngineTest, VolumeScalesTheStream) {
  const StreamHandle stream = open(ToneSpec{});
  engine.setVolume(stream, 0.5f);
  engine.play(stream, true);
  // Volume scales amplitude, so power falls by its square: 0.125 × 0.5² = 0.03125.
  EXPECT_NEAR(test::meanPower(renderSeconds(engine, 0.2)), 0.125 * 0.25, 0.002);
  engine.setVolume(stream, 0.0f);
  renderSeconds(engine, 0.05);  // the change ramps over one block
  // Once the ramp is over, zero volume gives output that is exactly zero.
  EXPECT_EQ(test::meanPower(renderSeconds(engine, 0.1)), 0.0);
}

// Makes three flat six-semitone bands at 80, 1000 and 8000 Hz, sets a gain only on the 80 Hz band,
// and returns the power of 0.5 s of output. The stream is freed before returning so that the next
// call starts from an empty mix.
double toneEnergyWithBassBoost(AudioEngine& engine, double frequency, float gainDb) {
  ToneSpec tone;
  tone.frequency = frequency;
  tone.amplitude = 0.25;
  std::string error;
  const StreamHandle stream = engine.createStream(toneBytes(tone), error);
  const EffectHandle bass = engine.addEqualiser(stream, {80, 6, 0});
  engine.addEqualiser(stream, {1000, 6, 0});
  engine.addEqualiser(stream, {8000, 6, 0});
  engine.setEqualiser(bass, {80, 6, gainDb});
  engine.play(stream, true);
  const double energy = test::meanPower(renderSeconds(engine, 0.5), 8192);  // past the filter's settling
  engine.freeStream(stream);
  return energy;
}

TEST_F(AudioEngineTest, BassBandRaisesAnEightyHertzToneAndLeavesEightKilohertz) {
  const double lowFlat = toneEnergyWithBassBoost(engine, 80, 0);
  const double lowBoosted = toneEnergyWithBassBoost(engine, 80, 12);
  // A 12 dB gain in amplitude multiplies power by 10^(12/10), so 10·log10 of the power ratio
  // should come back as about 12.
  EXPECT_NEAR(10 * std::log10(lowBoosted / lowFlat), 12.0, 0.5);
  const double highFlat = toneEnergyWithBassBoost(engine, 8000, 0);
  const double highBoosted = toneEnergyWithBassBoost(engine, 8000, 12);
  // Two octaves and more above the boosted band, the 8 kHz tone must stay within 1 % of its flat
  // power.
  EXPECT_NEAR(highBoosted / highFlat, 1.0, 0.01);
}

TEST_F(AudioEngineTest, EqualiserBandsReadBackAndKeepWithinTheirRanges) {
  const StreamHandle stream = open(ToneSpec{});
  const EffectHandle band = engine.addEqualiser(stream, {1000, 6, 0});
  ASSERT_NE(band, 0u);
  // A gain of 40 dB is accepted but stored clamped, so it reads back as 15.
  EXPECT_TRUE(engine.setEqualiser(band, {1000, 6, 40}));
  EqualiserBand read{};
  ASSERT_TRUE(engine.equaliser(band, read));
  EXPECT_EQ(read.centreHz, 1000);
  EXPECT_EQ(read.bandwidthSemitones, 6);
  EXPECT_EQ(read.gainDb, 15);
  // A NaN gain is stored as 0 dB instead of being rejected.
  EXPECT_TRUE(engine.setEqualiser(band, {1000, 6, std::nanf("")}));
  ASSERT_TRUE(engine.equaliser(band, read));
  EXPECT_EQ(read.gainDb, 0);
  engine.freeStream(stream);
  // Freeing the stream also frees its bands, so the band's handle stops working.
  EXPECT_FALSE(engine.equaliser(band, read));
}

TEST_F(AudioEngineTest, MixOfFourLoudStreamsStaysWithinFullScale) {
  ToneSpec loud;
  loud.amplitude = 0.99;
  // Four tones at 0.99 sum to nearly 3.96. The mix must stay within ±1 yet still peak above 0.9,
  // which rules out plainly dividing by four (0.99 / 4 ≈ 0.25).
  for (int i = 0; i < 4; ++i) engine.play(open(loud), true);
  const auto out = renderSeconds(engine, 0.3);
  const float peak = *std::max_element(out.begin(), out.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  EXPECT_LE(std::fabs(peak), 1.0f);
  EXPECT_GT(std::fabs(peak), 0.9f);
}

TEST_F(AudioEngineTest, QuietMixPassesUntouched) {
  ToneSpec tone;
  tone.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  tone.amplitude = 0.9;
  const StreamHandle stream = open(tone);
  engine.play(stream, true);
  const auto out = renderSeconds(engine, 0.1);
  // Stepping by two reads one channel of the interleaved output; i / 2 is the frame index.
  // Equality is exact, so a quiet float source must pass through with no gain, dither or limiting.
  for (size_t i = 0; i < out.size(); i += 2)
    ASSERT_EQ(out[i], static_cast<float>(0.9 * std::sin(2 * M_PI * 440 * static_cast<double>(i / 2) / 44100))) << i;
}

TEST_F(AudioEngineTest, SpectrumIsZeroWhileStopped) {
  const StreamHandle stream = open(ToneSpec{});
  engine.play(stream, true);
  renderSeconds(engine, 0.1);
  SpectrumAnalyser::Magnitudes m{};
  ASSERT_TRUE(engine.spectrum(stream, m));
  EXPECT_GT(*std::max_element(m.begin(), m.end()), 0.1f);
  engine.stop(stream);
  ASSERT_TRUE(engine.spectrum(stream, m));
  // Once the stream is stopped its spectrum reads as all zeros, not the last magnitudes it had.
  EXPECT_EQ(*std::max_element(m.begin(), m.end()), 0.0f);
}

TEST_F(AudioEngineTest, BadHandlesAreIgnored) {
  const StreamHandle stream = open(ToneSpec{});
  engine.freeStream(stream);
  SpectrumAnalyser::Magnitudes m{};
  // Handle 0 and a handle that was just freed must both be turned away by every call.
  for (StreamHandle h : {StreamHandle{0}, stream}) {
    EXPECT_FALSE(engine.play(h, true));
    EXPECT_FALSE(engine.stop(h));
    EXPECT_FALSE(engine.isActive(h));
    EXPECT_FALSE(engine.setVolume(h, 1));
    EXPECT_EQ(engine.position(h), 0u);
    EXPECT_EQ(engine.length(h), 0u);
    EXPECT_FALSE(engine.setPosition(h, 0));
    EXPECT_EQ(engine.addEqualiser(h, {}), 0u);
    EXPECT_FALSE(engine.spectrum(h, m));
    EXPECT_FALSE(engine.freeStream(h));
  }
  EXPECT_FALSE(engine.setEqualiser(0, {}));
}

TEST_F(AudioEngineTest, NullOutputPlaysTheTimeItsClockAdvanced) {
  // With no device, position follows this fake clock: each read of the position advances playback
  // by the time passed since the previous read.
  std::int64_t nanoseconds = 5'000'000'000;  // any start: only the advance counts
  engine.initialiseWithoutDevice([&nanoseconds] { return nanoseconds; });
  EXPECT_FALSE(engine.hasDevice());
  ToneSpec tone;
  tone.seconds = 0.3;
  const StreamHandle stream = open(tone);
  engine.play(stream, true);
  EXPECT_EQ(engine.position(stream), 0u) << "no time has passed";
  nanoseconds += 100'000'000;
  // After 0.1 s on the clock the position equals exactly 0.1 s of the file.
  EXPECT_EQ(engine.position(stream), static_cast<std::uint64_t>(engine.secondsToBytes(stream, 0.1)));
  EXPECT_TRUE(engine.isActive(stream));
  nanoseconds += 150'000'000;
  // 0.1 + 0.15 = 0.25 s in total.
  EXPECT_DOUBLE_EQ(seconds(engine.position(stream), stream), 0.25);
  nanoseconds += 100'000'000;
  // 0.35 s is more than the 0.3 s tone, so the stream ends and its position is held at its length.
  EXPECT_FALSE(engine.isActive(stream)) << "0.35 s played of a 0.3 s tone";
  EXPECT_EQ(engine.position(stream), engine.length(stream));
}

TEST_F(AudioEngineTest, DummyDevicePlaysOnItsOwnThread) {
  // SDL's dummy driver needs no audio hardware but still pulls audio on its own thread, so this
  // covers the threaded path.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine.initialise();
  EXPECT_TRUE(engine.hasDevice());
  ToneSpec tone;
  tone.seconds = 0.3;
  const StreamHandle stream = open(tone);
  engine.play(stream, true);
  // The device's thread plays in real time: wait for it with a generous
  // deadline, since a loaded machine (or a sanitizer build) may be slow.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polling every 10 ms stops as soon as the tone ends, so the 20 s deadline is paid only when
  // something is wrong.
  while (engine.isActive(stream) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(engine.isActive(stream));
  EXPECT_EQ(engine.position(stream), engine.length(stream));
  // Shutting down stops the device thread before the engine member is destroyed.
  engine.shutdown();
}

}  // namespace
}  // namespace quib
