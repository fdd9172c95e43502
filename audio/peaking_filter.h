// One band of a parametric equaliser: a peaking biquad on stereo frames.
#pragma once

namespace quib {

struct EqualiserBand {
  float centreHz = 1000;
  float bandwidthSemitones = 12;
  float gainDb = 0;
};

class PeakingFilter {
 public:
  // Band limits: centres are kept below the Nyquist frequency, bandwidths
  // within 1 to 36 semitones, gains within +-15 dB.
  static EqualiserBand limited(EqualiserBand band, int sampleRate);

  void configure(const EqualiserBand& band, int sampleRate);
  void process(float* stereo, int frameCount);
  void clearHistory();

 private:
  // Normalised coefficients (a0 = 1); a flat band passes frames untouched.
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  bool flat_ = true;
  double x1_[2] = {0, 0}, x2_[2] = {0, 0}, y1_[2] = {0, 0}, y2_[2] = {0, 0};
};

}  // namespace quib
