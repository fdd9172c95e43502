#include "audio/peaking_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quib {

EqualiserBand PeakingFilter::limited(EqualiserBand band, int sampleRate) {
  const float nyquist = 0.5f * static_cast<float>(sampleRate);
  // Non-finite values fall back to the defaults; at 44100 Hz the centre tops out at 0.95 × 22050 =
  // 20947.5 Hz.
  band.centreHz = std::isfinite(band.centreHz) ? std::clamp(band.centreHz, 20.0f, 0.95f * nyquist) : 1000.0f;
  band.bandwidthSemitones =
      std::isfinite(band.bandwidthSemitones) ? std::clamp(band.bandwidthSemitones, 1.0f, 36.0f) : 12.0f;
  band.gainDb = std::isfinite(band.gainDb) ? std::clamp(band.gainDb, -15.0f, 15.0f) : 0.0f;
  return band;
}

// The peaking equaliser of the well-known audio-EQ cookbook, its bandwidth
// given in octaves (twelve semitones each) between the -3 dB points of the
// boost.
void PeakingFilter::configure(const EqualiserBand& requested, int sampleRate) {
  const EqualiserBand band = limited(requested, sampleRate);
  const bool wasFlat = flat_;
  flat_ = band.gainDb == 0.0f;
  // History from before a flat stretch belongs to other samples.
  if (wasFlat && !flat_) clearHistory();
  if (flat_) {
    b0_ = 1, b1_ = b2_ = a1_ = a2_ = 0;
    return;
  }
  // Amplitude factor: +6 dB gives 10^(6/40), about 1.41, so the gain at the centre, A squared, is
  // about 2.
  const double a = std::pow(10.0, band.gainDb / 40.0);
  const double w0 = 2.0 * std::numbers::pi * band.centreHz / sampleRate;
  const double octaves = band.bandwidthSemitones / 12.0;
  const double alpha = std::sin(w0) * std::sinh(std::numbers::ln2 / 2.0 * octaves * w0 / std::sin(w0));
  const double a0 = 1.0 + alpha / a;
  b0_ = (1.0 + alpha * a) / a0;
  b1_ = -2.0 * std::cos(w0) / a0;
  b2_ = (1.0 - alpha * a) / a0;
  // In a peaking filter the first feedback and first feedforward coefficients are equal.
  a1_ = b1_;
  a2_ = (1.0 - alpha / a) / a0;
}

void PeakingFilter::process(float* stereo, int frameCount) {
  if (flat_) return;
  for (int i = 0; i < frameCount; ++i) {
    for (int c = 0; c < 2; ++c) {
      const double x = stereo[2 * i + c];
      const double y = b0_ * x + b1_ * x1_[c] + b2_ * x2_[c] - a1_ * y1_[c] - a2_ * y2_[c];
      x2_[c] = x1_[c];
      x1_[c] = x;
      y2_[c] = y1_[c];
      y1_[c] = y;
      stereo[2 * i + c] = static_cast<float>(y);
    }
  }
}

void PeakingFilter::clearHistory() {
  for (int c = 0; c < 2; ++c) x1_[c] = x2_[c] = y1_[c] = y2_[c] = 0;
}

}  // namespace quib
