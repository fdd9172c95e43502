// Where Shake, Set Transform2 and NullTransform place an object.
#pragma once
#include <optional>
#include <string_view>

#include "engine/vecmath.h"

namespace quib {

// The matrix of a transform-path file at frame position param; none when
// the file is too short for its header and base matrix.
std::optional<Mat34> transformPathMatrix(std::string_view file, float param);

// Matrix number trunc(timeValue) of a NullTransform blob (an int32 byte
// count, then 12-float matrices); past the last one, the last one; none
// when the blob holds no whole matrix.
std::optional<Mat34> nullTransformMatrix(std::string_view blob, float timeValue);

}  // namespace quib
