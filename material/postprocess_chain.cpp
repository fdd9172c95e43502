/*
 * Builds PP Blur's pass sizes. For example, bluriness 2.5 on 100x50 gives amount 1 and the steps
 * 100x50, 90x45 and 81x40, each side divided by 1.1 and truncated.
 */
#include "material/postprocess_chain.h"

#include <cmath>

namespace quib {

BlurChain blurChain(float bluriness, int32_t width, int32_t height) {
  if (std::isnan(bluriness)) bluriness = 0.0f;
  BlurChain chain;
  chain.amount = std::fmin(std::fmax(bluriness, 0.0f), 1.0f);
  const float whole = std::floor(std::fmin(std::fmax(bluriness, 0.0f), 49.0f));
  const int iterations = static_cast<int>(whole) + 1;
  int32_t w = width, h = height;
  for (int i = 0; i < iterations; ++i) {
    chain.steps.push_back({w, h});
    // The test uses the current size, so once a side is 8 or less, every later step repeats that
    // size.
    if (w > 8 && h > 8) {
      w = static_cast<int32_t>(w / 1.1);
      h = static_cast<int32_t>(h / 1.1);
    }
  }
  return chain;
}

}  // namespace quib
