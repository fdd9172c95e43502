// Writes short videos into memory with the video library's encoders: the
// example documents' clips and the test fixtures are made this way.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace quib {

struct VideoEncodeSettings {
  std::string codec = "mpeg4";   // an encoder name: "mpeg4", "mjpeg", "rawvideo", ...
  std::string container = "avi";
  int32_t width = 64, height = 64;
  int32_t frameCount = 25;
  int32_t framesPerSecond = 25;
  int32_t keyframeInterval = 12;  // frames from one keyframe to the next
  int32_t quality = 3;            // quantiser for lossy codecs: 1 best .. 31
};

// Paints frame i as width x height RGB pixels, top row first, rows stride
// bytes apart.
using FramePainter = std::function<void(int32_t frame, uint8_t* rgb, int32_t stride)>;

// The encoded file; empty with why set when an encoder or the container is
// missing or refuses the settings.
std::string encodeVideo(const VideoEncodeSettings& settings, const FramePainter& paint,
                        std::string& why);

}  // namespace quib
