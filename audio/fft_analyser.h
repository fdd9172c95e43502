// The magnitude spectrum of the last 256 samples played: a Hann window and a
// real FFT, 128 magnitudes from 0 Hz up to just below half the sample rate.
#pragma once
#include <array>
#include <memory>

namespace quib {

class SpectrumAnalyser {
 public:
  static constexpr int kSamples = 256;
  static constexpr int kBins = kSamples / 2;
  using Samples = std::array<float, kSamples>;
  using Magnitudes = std::array<float, kBins>;

  SpectrumAnalyser();
  ~SpectrumAnalyser();
  SpectrumAnalyser(const SpectrumAnalyser&) = delete;
  SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

  // Samples in [-1, 1] give magnitudes in [0, 1]: a full-scale sine on a
  // bin's centre gives about 0.5 there (the window halves it).
  Magnitudes analyse(const Samples& samples);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quib
