/*
 * Turns an off-screen resolution code into a size, either by scaling the incoming viewport size or
 * by replacing it with a fixed size.
 */
#include "scene/offscreen.h"

namespace quib {

void resolveOffscreenSize(int32_t code, int32_t& width, int32_t& height) {
  static constexpr float kScales[] = {4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f};
  struct Size {
    int32_t w, h;
  };
  static constexpr Size kFixed[] = {{16, 16},     {32, 32},     {64, 64},     {128, 128},
                                    {256, 256},   {512, 512},   {1024, 1024}, {2048, 2048},
                                    {4096, 4096}, {1280, 480},  {1280, 500},  {1280, 576},
                                    {1366, 500},  {1600, 600},  {800, 600}};
  // For example, code 3 on a 1280x720 viewport gives 640x360, and code 5 on 1000 wide gives 125.
  if (code >= 0 && code <= 5) {
    width = static_cast<int32_t>(static_cast<float>(width) * kScales[code]);
    height = static_cast<int32_t>(static_cast<float>(height) * kScales[code]);
  } else if (code >= 6 && code <= 20) {
    // The table has 15 entries for codes 6 to 20, so code 6 gives 16x16 and code 20 gives 800x600.
    width = kFixed[code - 6].w;
    height = kFixed[code - 6].h;
  }
}

}  // namespace quib
