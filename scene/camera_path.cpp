/*
 * Reads the Camera2 path from little-endian bytes through ByteReader and samples it by frame.
 * parseCameraPath checks the header and the announced key count before sizing keys, so
 * CameraPath::at only has to clamp indices.
 */
#include "scene/camera_path.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "mesh/byte_reader.h"

namespace quib {

namespace {

// Twelve float32 values: three for each of the three rows and the translation.
constexpr uint64_t kMatrixBytes = 12 * 4;

bool readMatrix(ByteReader& in, Mat34& m) {
  Vec4* rows[4] = {&m.r0, &m.r1, &m.r2, &m.t};
  for (Vec4* row : rows) {
    if (!in.f32(row->x) || !in.f32(row->y) || !in.f32(row->z)) return false;
    row->w = 0;
  }
  return true;
}

std::optional<CameraPath> refuse(const char* why) {
  log("Camera2: the camera path is refused: %s; nothing is drawn", why);
  return std::nullopt;
}

}  // namespace

std::optional<CameraPath> parseCameraPath(std::string_view data) {
  ByteReader in(data);
  CameraPath path;
  int32_t hasKeys = 0;
  float reserved = 0;
  if (!in.i32(hasKeys) || !in.i32(path.frameCount) || !in.i32(path.firstKey) ||
      !in.i32(path.lastKey) || !in.f32(reserved) || !readMatrix(in, path.base)) {
    return refuse("the file is shorter than its header and base matrix");
  }
  if (path.frameCount < 1) return refuse("the frame count is below 1");
  path.hasKeys = hasKeys != 0;
  if (!path.hasKeys) return path;
  // 64 bits keep lastKey − firstKey + 1 from overflowing for extreme int32 keys; firstKey 10 and
  // lastKey 14 give 5.
  const int64_t keyCount = int64_t{path.lastKey} - int64_t{path.firstKey} + 1;
  if (keyCount < 1) return refuse("the last key comes before the first");
  if (!in.has(keyCount, kMatrixBytes)) return refuse("the file holds fewer keys than announced");
  path.keys.resize(static_cast<size_t>(keyCount));
  // The results can be ignored: has() has already confirmed that every key's bytes are present.
  for (Mat34& key : path.keys) readMatrix(in, key);
  return path;
}

Mat34 CameraPath::at(float frame) const {
  // A NaN or infinite frame counts as frame 0; frames past the last one use index frameCount − 1
  // and negatives use 0.
  const float f = std::isfinite(frame) ? frame : 0.0f;
  const float lastFrame = static_cast<float>(frameCount - 1);
  int32_t i = 0;
  if (f > lastFrame) {
    i = frameCount - 1;
  } else if (f >= 0) {
    i = static_cast<int32_t>(f);
  }
  // Frame 3.25 gives i 3 and t 0.25; past the last frame the difference exceeds 1 and t clamps to
  // 1.
  const float t = std::clamp(f - static_cast<float>(i), 0.0f, 1.0f);
  if (!hasKeys || keys.empty()) return base;
  const int64_t last = static_cast<int64_t>(keys.size()) - 1;
  auto key = [&](int64_t index) -> const Mat34& {
    return keys[static_cast<size_t>(std::clamp<int64_t>(index, 0, last))];
  };
  const int64_t k = int64_t{i} - firstKey;
  if (f > static_cast<float>(lastKey)) return keys.back();
  if (f < static_cast<float>(firstKey)) return base;
  // Example: keys 2 to 5 at frame 3.25 blend keys[1] and keys[2] by 0.25; at frame 5 the last key
  // is returned unblended.
  if (int64_t{i} <= int64_t{lastKey} - 1) return lerp(key(k), key(k + 1), t);
  return key(k);
}

}  // namespace quib
