// Fuzzes video files (Load AVI's embedded file): a file is refused with a
// reason or gives frames of its announced size, decoded in order and by
// seeking, without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "gpu/video_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (quib::setLogSink([](const char*) {}), true);
  (void)quiet;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quib::VideoDecoder decoder;
  std::string why;
  if (decoder.open(bytes, why) != quib::VideoDecoder::OpenResult::kOpened) {
    if (why.empty()) __builtin_trap();  // every refusal has a reason
    return 0;
  }
  const int32_t w = decoder.width(), h = decoder.height();
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > int64_t{4096} * 4096) return 0;
  const int32_t stride = w * 3;
  std::vector<uint8_t> rgb(static_cast<size_t>(stride) * h);
  const int32_t count = decoder.frameCount();
  for (int32_t i : {0, 1, count - 1, count / 2, 0, count, -1}) decoder.frame(i, rgb.data(), stride);
  return 0;
}
