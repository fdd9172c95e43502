// The keyframed path of "Camera2", read from its embedded file: a header,
// a base matrix and, optionally, one matrix per frame from firstKey to
// lastKey (little-endian int32 and float32).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/vecmath.h"

namespace quib {

struct CameraPath {
  bool hasKeys = false;
  int32_t frameCount = 0;
  int32_t firstKey = 0;
  int32_t lastKey = 0;
  Mat34 base;
  std::vector<Mat34> keys;  // lastKey − firstKey + 1 when hasKeys

  // The matrix at a (fractional) frame: the base below the first key,
  // keys interpolated element-wise between, the last key after.
  Mat34 at(float frame) const;
};

// Nothing (with a log line) when the file is too short for what its header
// announces or the header is inconsistent.
std::optional<CameraPath> parseCameraPath(std::string_view data);

}  // namespace quib
