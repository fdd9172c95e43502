// Parameters whose extremes only cost time: a walk or a scatter bounded at
// some 2^28 steps. The parameter sweep and the document fuzzer hunt faults,
// not time, so they set large values to a stand-in that stays quick under
// the sanitizers; bench/ measures what the extremes cost.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace quib::test {

struct CostOnlyParam {
  const char* className;
  const char* param;
};
inline constexpr CostOnlyParam kCostOnlyParams[] = {
    {"Motion", "Iterations"}, {"Points", "Count"}, {"Smooth", "Smoothness"}};
inline constexpr uint32_t kCostStandIn = 4096;

// bits, or the stand-in for a large positive value of a cost-only parameter.
inline uint32_t costOnlyStandIn(std::string_view className, std::string_view param, uint32_t bits) {
  for (const CostOnlyParam& c : kCostOnlyParams) {
    if (className == c.className && param == c.param && static_cast<int32_t>(bits) > 0)
      return std::min(bits, kCostStandIn);
  }
  return bits;
}

}  // namespace quib::test
