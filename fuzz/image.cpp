// Fuzzes PNG and JPEG decoding from memory: every input is refused with a
// reason or gives exactly the samples its header announces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bitmap/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Either decoder sees every input: the signature decides, not the target.
  for (auto decode : {quib::decodePNG, quib::decodeJPEG}) {
    quib::DecodedImage image;
    std::string error;
    if (!decode(bytes, image, error)) {
      if (error.empty()) __builtin_trap();  // every refusal has a reason
      continue;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > quib::kMaxImageSide ||
        image.height > quib::kMaxImageSide)
      __builtin_trap();
    if (static_cast<int64_t>(image.samples.size()) != image.rowBytes() * image.height) __builtin_trap();
  }
  return 0;
}
