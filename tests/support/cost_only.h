// Parameters whose extremes only cost time: a walk or a scatter bounded at
// some 2^28 steps, or Cellular's points (262,144 cells make 2.4 million, a
// second a frame under the sanitizers whatever the side). The parameter
// sweep and the document fuzzer hunt faults, not time, so they set large
// values to a stand-in that stays quick under the sanitizers; bench/
// measures what the extremes cost, and unit tests the caps themselves.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace quib::test {

struct CostOnlyParam {
  const char* className;
  const char* param;
  uint32_t standIn;
};
// Cellular's stand-in is its authored maximum: every cell count costs time
// for each pixel, so the sweep and the fuzzer keep to what documents hold.
inline constexpr CostOnlyParam kCostOnlyParams[] = {{"Motion", "Iterations", 4096},
                                                    {"Points", "Count", 4096},
                                                    {"Smooth", "Smoothness", 4096},
                                                    {"Cellular", "Cells", 255}};

// bits, or the stand-in for a large positive value of a cost-only parameter.
inline uint32_t costOnlyStandIn(std::string_view className, std::string_view param, uint32_t bits) {
  for (const CostOnlyParam& c : kCostOnlyParams) {
    if (className == c.className && param == c.param && static_cast<int32_t>(bits) > 0)
      return std::min(bits, c.standIn);
  }
  return bits;
}

}  // namespace quib::test
