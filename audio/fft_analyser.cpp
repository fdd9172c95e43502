/*
 * Computes the magnitude spectrum for SpectrumAnalyser. Each analyser owns FFTW-allocated input
 * and output buffers, one real-to-complex plan made over them, and a precomputed Hann window.
 * analyse copies the windowed samples into the input, runs the plan and turns the complex outputs
 * into scaled magnitudes. Making and destroying a plan takes the shared planner mutex; running one
 * does not.
 */
#include "audio/fft_analyser.h"

#include <fftw3.h>

#include <cmath>
#include <mutex>
#include <numbers>

namespace quib {

namespace {
// FFTW's planner is not thread-safe; plans are made one at a time.
std::mutex& plannerMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

struct SpectrumAnalyser::Impl {
  float* input = nullptr;
  fftwf_complex* output = nullptr;
  fftwf_plan plan = nullptr;
  std::array<float, kSamples> window{};

  Impl() {
    input = fftwf_alloc_real(kSamples);
    output = fftwf_alloc_complex(kSamples / 2 + 1);
    {
      std::lock_guard lock(plannerMutex());
      plan = fftwf_plan_dft_r2c_1d(kSamples, input, output, FFTW_ESTIMATE);
    }
    for (int i = 0; i < kSamples; ++i)
      window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kSamples - 1)));
  }
  ~Impl() {
    {
      std::lock_guard lock(plannerMutex());
      fftwf_destroy_plan(plan);
    }
    fftwf_free(output);
    fftwf_free(input);
  }
};

SpectrumAnalyser::SpectrumAnalyser() : impl_(std::make_unique<Impl>()) {}
SpectrumAnalyser::~SpectrumAnalyser() = default;

SpectrumAnalyser::Magnitudes SpectrumAnalyser::analyse(const Samples& samples) {
  for (int i = 0; i < kSamples; ++i) impl_->input[i] = samples[i] * impl_->window[i];
  fftwf_execute(impl_->plan);
  Magnitudes magnitudes{};
  // A full-scale sine on a bin's centre gives about 256/2 × 0.5 (the window) = 64 there, and 64 ×
  // 2/256 = 0.5.
  const float scale = 2.0f / kSamples;
  // Only bins 0 to 127 are read; the 129th output, at exactly half the rate, is left out.
  for (int k = 0; k < kBins; ++k) {
    const float re = impl_->output[k][0];
    const float im = impl_->output[k][1];
    magnitudes[k] = std::sqrt(re * re + im * im) * scale;
  }
  return magnitudes;
}

}  // namespace quib
