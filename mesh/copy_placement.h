// The placements of a row of copies (Clone's instances, Transform's baked
// copies): each a position, rotation and scale, stepped or randomised.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/vecmath.h"

namespace quib {

struct CopyPlacement {
  Vec4 position;
  Vec4 rotation;  // degrees
  Vec4 scale{1, 1, 1, 0};

  Mat34 matrix() const;  // scale, then rotation, then translation
};

// Copies beyond this many are refused before anything is allocated; the
// authoring tool stops at 12000.
constexpr int32_t kMaxCopies = 1 << 20;

// Without noise copy i has i·position, i·rotation and 1 + i·(scale − 1);
// with noise each copy draws its own offsets from a generator seeded with
// the noise value. count is at least 1.
std::vector<CopyPlacement> copyPlacements(const Vec4& position, const Vec4& rotation,
                                          const Vec4& scale, int32_t noise, int32_t count,
                                          int32_t distribution, float uniformness);

}  // namespace quib
