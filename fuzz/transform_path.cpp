// Fuzzes the transform paths of Set Transform2 (a path file) and
// NullTransform (a data block of matrices): any bytes at any frame give a
// matrix or nothing, never a read past the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/log.h"
#include "mesh/modifiers_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (quib::setLogSink([](const char*) {}), true);
  (void)quiet;
  // The first four bytes are the frame (float bits), the rest the file.
  if (size < 4) return 0;
  float frame = 0;
  std::memcpy(&frame, data, 4);
  const std::string_view file(reinterpret_cast<const char*>(data) + 4, size - 4);
  for (float f : {frame, -1.0f, 0.0f, 2.5f, 1e30f})
    (void)quib::transformPathMatrix(file, f), (void)quib::nullTransformMatrix(file, f);
  return 0;
}
