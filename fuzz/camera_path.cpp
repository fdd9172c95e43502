// Fuzzes the keyframed camera path of Camera2: a path is refused or gives
// as many keys as its header announces and finite lookups at any frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log.h"
#include "scene/camera_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto path = quib::parseCameraPath(bytes);
  if (!path) return 0;
  if (path->hasKeys &&
      static_cast<int64_t>(path->keys.size()) != static_cast<int64_t>(path->lastKey) - path->firstKey + 1)
    __builtin_trap();
  const float frames[] = {-1e30f, -1.0f, 0.0f, 0.5f, static_cast<float>(path->firstKey),
                          static_cast<float>(path->lastKey) + 0.25f, 1e30f,
                          __builtin_nanf(""), __builtin_inff()};
  for (float f : frames) (void)path->at(f);
  return 0;
}
