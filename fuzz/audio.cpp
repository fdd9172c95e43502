// Fuzzes the music decoders on memory streams: a file is refused with a
// reason or reads and seeks to its end without fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/memory_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  std::string error;
  auto decoder = quib::MemoryDecoder::open(bytes, error);
  if (!decoder) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (decoder->sampleRate() <= 0 || decoder->channels() <= 0) __builtin_trap();
  std::vector<float> stereo(2 * 1024);
  // Bounded: a header may announce far more frames than the data holds.
  for (int block = 0; block < 64; ++block)
    if (decoder->readStereo(stereo.data(), 1024) == 0) break;
  if (decoder->seek(decoder->frames() / 2)) decoder->readStereo(stereo.data(), 1024);
  decoder->seek(0);
  decoder->readStereo(stereo.data(), 16);
  return 0;
}
