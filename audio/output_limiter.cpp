/*
 * Limits each frame with one gain shared by both channels: the gain first recovers towards 1, then
 * drops to 1/peak if the frame would still exceed full scale.
 */
#include "audio/output_limiter.h"

#include <algorithm>
#include <cmath>

namespace quib {

namespace {
constexpr double kRecoverySeconds = 0.1;
// Closer than this the recovery would crawl for ever in float steps.
constexpr float kNearlyOne = 0.9999f;
}

OutputLimiter::OutputLimiter(int sampleRate)
    : recovery_(static_cast<float>(1.0 - std::exp(-1.0 / (kRecoverySeconds * sampleRate)))) {}

void OutputLimiter::process(float* stereo, int frameCount) {
  for (int i = 0; i < frameCount; ++i) {
    float& left = stereo[2 * i];
    float& right = stereo[2 * i + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    if (gain_ < 1) gain_ = gain_ > kNearlyOne ? 1.0f : gain_ + (1 - gain_) * recovery_;
    if (peak * gain_ > 1) gain_ = 1 / peak;
    left *= gain_;
    right *= gain_;
  }
}

}  // namespace quib
