// The clip that example documents embed as a video: colour waves drifting
// under a bar that sweeps down once a second, encoded when the example is
// built so no large file is kept in the sources.
#pragma once
#include <cstdint>
#include <string>

namespace quib {

struct ClipSettings {
  int32_t width = 256, height = 256;
  double seconds = 4;
  int32_t framesPerSecond = 25;
  std::string codec = "mpeg4";
};

// The encoded AVI file; empty with error set when it cannot be made.
std::string encodeDemoClip(const ClipSettings& settings, std::string& error);

}  // namespace quib
