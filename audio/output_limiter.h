// Keeps the mix of several streams within full scale without clipping: the
// gain drops at once to fit a peak and recovers over a tenth of a second.
// Below full scale the sound passes untouched.
#pragma once

namespace quib {

class OutputLimiter {
 public:
  explicit OutputLimiter(int sampleRate);
  void process(float* stereo, int frameCount);
  void reset() { gain_ = 1; }

 private:
  float gain_ = 1;
  float recovery_;  // fraction of the distance to 1 regained per frame
};

}  // namespace quib
