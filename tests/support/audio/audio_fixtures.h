// Music fixtures the tests make themselves with libsndfile: sine tones in
// any format it writes, in memory or in a temporary file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_engine.h"

namespace quib::test {

struct ToneSpec {
  int format = 0x010002;  // SF_FORMAT_WAV | SF_FORMAT_PCM_16
  int sampleRate = 44100;
  int channels = 2;
  double seconds = 1.0;
  double frequency = 440;
  double amplitude = 0.5;
};

// The tone encoded in memory; empty if libsndfile cannot write that format.
std::vector<std::uint8_t> encodeTone(const ToneSpec& tone);
AudioBytes toneBytes(const ToneSpec& tone);

// Writes the bytes to a fresh file in the temporary folder; returns its path.
std::string writeTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Renders seconds of output through the engine in device-sized blocks and
// returns the stereo frames.
std::vector<float> renderSeconds(AudioEngine& engine, double seconds);

// Mean power of the left channel of interleaved stereo frames.
double meanPower(const std::vector<float>& stereo, size_t skipFrames = 0);

}  // namespace quib::test
