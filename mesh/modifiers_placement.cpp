// Shake's drawn transform and the matrices of Set Transform2's path file and
// of NullTransform's data block.
#include "mesh/modifiers_placement.h"

#include <cmath>

#include "bitmap/random.h"
#include "engine/log.h"
#include "mesh/base_object.h"
#include "mesh/byte_reader.h"
#include "mesh/frame_position.h"

namespace quib {

namespace {

// The path file's header holds four int32 fields, then the base matrix at byte 20; each matrix is
// 48 bytes (12 floats).
constexpr uint64_t kPathHeaderBytes = 20;
constexpr uint64_t kMatrixBytes = 48;

// trunc(x) kept to its low 32 bits, as a 64-bit truncation gives them; a
// value beyond 64 bits or not a number seeds with 0.
uint32_t seedFrom(float x) {
  // 9.2e18 is just under 2^63, so the int64 cast stays defined; the uint32 cast keeps the low 32
  // bits, so 5.7 seeds 5 and -1.5 seeds 4294967295.
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18f) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(x));
}

// Matrix k of a run of matrices starting at a byte offset, if it is there.
std::optional<Mat34> matrixAt(std::string_view data, uint64_t start, int64_t k) {
  if (k < 0) return std::nullopt;
  ByteReader in(data);
  Mat34 m;
  // Any failure (the seek, skipping k matrices of 48 bytes, or reading the matrix) gives no
  // matrix.
  if (!in.seek(start) || !in.skip(k, kMatrixBytes) || !in.matrix(m)) return std::nullopt;
  return m;
}

}  // namespace

void KBaseObject::Shake(const Vec4& position, const Vec4& rotation, const Vec4& scale,
                        int32_t type, float randomness, float value, float scaleUniformness) {
  // Type 0 always seeds with 4357 and varies its draws through value and randomness; other types
  // seed from their product.
  RandomGenerator random(type == 0 ? 4357u : seedFrom(value * randomness));
  auto draw = [&]() -> float {
    if (type == 0) return std::sin((random.nextFloat() * randomness + 1) * value);
    if (type == 1) return random.nextFloat();
    return static_cast<float>(random.nextAround(0.5f));
  };
  Vec4 p, q, s;
  // Nine draws in the fixed order z, y, x for position, rotation, then scale; reordering them
  // changes every result for a given seed.
  for (Vec4* v : {&p, &q, &s}) {
    v->z = draw();
    v->y = draw();
    v->x = draw();
  }
  const Vec4 one{1, 1, 1, 0};
  // For types 1 and up, x * 2 − 1 recentres position and rotation (0.5 → 0). For type 0, the
  // sine's −1 … 1 range is mapped onto 0 … 1 for scale.
  if (type >= 1) {
    p = p * 2 - one;
    q = q * 2 - one;
  } else {
    s = (s + one) * 0.5f;
  }
  p = {p.x * position.x, p.y * position.y, p.z * position.z, 0};
  q = {q.x * rotation.x, q.y * rotation.y, q.z * rotation.z, 0};
  s = {s.x * scale.x, s.y * scale.y, s.z * scale.z, 0};
  // Each scale axis becomes s·(1 − u) + mean·u + 1. With s = (0.2, 0.4, 0.6), u = 1 gives 1.4 on
  // every axis, and u = 0 gives 1.2, 1.4, 1.6.
  const float avg = (s.x + s.y + s.z) * 0.33333334f * scaleUniformness;
  const float keep = 1 - scaleUniformness;
  s = {s.x * keep + avg + 1, s.y * keep + avg + 1, s.z * keep + avg + 1, 0};
  SetTransform(p, q, s, Vec4{}, nullptr);
}

std::optional<Mat34> transformPathMatrix(std::string_view file, float param) {
  ByteReader in(file);
  int32_t hasAnimation = 0, frameCount = 0, firstFrame = 0, lastFrame = 0;
  Mat34 base;
  if (!in.i32(hasAnimation) || !in.i32(frameCount) || !in.i32(firstFrame) || !in.i32(lastFrame) ||
      !in.seek(kPathHeaderBytes) || !in.matrix(base)) {
    return std::nullopt;
  }
  if (!hasAnimation) return base;
  // Frame matrices start right after the base matrix, at byte 68.
  const uint64_t frames = kPathHeaderBytes + kMatrixBytes;
  const FramePosition at = framePosition(param, frameCount);
  // A NaN param counts as 0 for the range tests.
  const float f = std::isnan(param) ? 0 : param;
  std::optional<Mat34> m;
  if (f > static_cast<float>(lastFrame)) {
    m = matrixAt(file, frames, int64_t{lastFrame} - firstFrame);
  } else if (f >= static_cast<float>(firstFrame)) {
    const int64_t k = at.index - firstFrame;
    m = matrixAt(file, frames, k);
    const std::optional<Mat34> next = matrixAt(file, frames, k + 1);
    // Blending happens only below lastFrame and when the next matrix exists. With firstFrame 0,
    // index 2 and blend 0.25, the result is a lerp of matrices 2 and 3.
    if (m && next && at.index <= int64_t{lastFrame} - 1) m = lerp(*m, *next, at.blend);
  } else {
    return base;
  }
  if (!m) {
    log("Set Transform2: the path file holds no matrix for frame %g; the base matrix is used",
        static_cast<double>(f));
    return base;
  }
  return m;
}

std::optional<Mat34> nullTransformMatrix(std::string_view blob, float timeValue) {
  ByteReader in(blob);
  int32_t byteCount = 0;
  if (!in.i32(byteCount) || byteCount < 0) return std::nullopt;
  // The declared byte count is clipped to the bytes after the 4-byte count, and only whole 48-byte
  // matrices are counted.
  const uint64_t held = std::min<uint64_t>(static_cast<uint64_t>(byteCount), in.remaining());
  const int64_t matrices = static_cast<int64_t>(held / kMatrixBytes);
  if (matrices == 0) return std::nullopt;
  int64_t n = 0;
  // With 3 matrices, 1.7 picks matrix 1 and 5 picks matrix 2; 0, negative values and NaN pick
  // matrix 0.
  if (timeValue >= static_cast<float>(matrices)) {
    n = matrices - 1;
  } else if (timeValue > 0) {
    n = static_cast<int64_t>(timeValue);
  }
  return matrixAt(blob, 4, std::min(n, matrices - 1));
}

}  // namespace quib
