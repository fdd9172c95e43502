// Sample-rate conversion of interleaved float frames, so streams recorded at
// any rate play at the output's rate.
#pragma once
#include <memory>

namespace quib {

class AudioResampler {
 public:
  // Null-safe: check valid() afterwards; an invalid resampler passes nothing.
  AudioResampler(int channels, int fromRate, int toRate);
  ~AudioResampler();
  AudioResampler(const AudioResampler&) = delete;
  AudioResampler& operator=(const AudioResampler&) = delete;

  bool valid() const;
  void put(const float* frames, int frameCount);
  // Converted frames ready now, at most maxFrames; returns how many.
  int get(float* frames, int maxFrames);
  // The input has ended: let the last frames through.
  void flush();
  // Forget everything put so far (after a seek).
  void clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quib
