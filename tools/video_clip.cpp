/*
 * Makes a demo video by painting each frame procedurally and handing the frames to encodeVideo.
 * encodeDemoClip checks the duration, fills VideoEncodeSettings, and passes a callback that paints
 * whichever frame the encoder asks for into its RGB buffer.
 */
#include "tools/video_clip.h"

#include <cmath>

#include "gpu/video_encode.h"

namespace quib {
namespace {

// Maps sin's range -1 to 1 onto 0.5 to 254.5, truncated to 0 to 254.
uint8_t wave(double phase) { return static_cast<uint8_t>(127.5 + 127.0 * std::sin(phase)); }

void paintClipFrame(int32_t frame, int32_t fps, uint8_t* rgb, int32_t stride, int32_t w,
                    int32_t h) {
  const double t = static_cast<double>(frame) / fps;
  // The bar's top follows the fraction of the current second: frame 30 at 25 fps is t = 1.2, so on
  // 256 rows the top is row 51.
  const int32_t barTop = static_cast<int32_t>(std::fmod(t, 1.0) * h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Three bytes a pixel; rows are stride bytes apart, and the row offset is widened before
      // multiplying.
      uint8_t* p = rgb + static_cast<int64_t>(y) * stride + x * 3;
      if (y >= barTop && y < barTop + h / 16) {
        p[0] = p[1] = p[2] = 255;
        continue;
      }
      p[0] = wave(x * 0.05 + t * 2.0);
      p[1] = wave(y * 0.07 - t * 3.0);
      p[2] = wave((x + y) * 0.04 + t);
    }
  }
}

}  // namespace

std::string encodeDemoClip(const ClipSettings& s, std::string& error) {
  // The negated test also refuses a NaN duration.
  if (!(s.seconds > 0 && s.seconds <= 60) || s.framesPerSecond <= 0) {
    error = "a clip lasts more than 0 and at most 60 seconds";
    return {};
  }
  VideoEncodeSettings video;
  video.codec = s.codec;
  video.width = s.width;
  video.height = s.height;
  video.framesPerSecond = s.framesPerSecond;
  // Rounded to whole frames: 4 seconds at 25 fps gives 100.
  video.frameCount = static_cast<int32_t>(std::lround(s.seconds * s.framesPerSecond));
  // One keyframe per second of video.
  video.keyframeInterval = s.framesPerSecond;
  video.quality = 4;
  return encodeVideo(
      video,
      [&](int32_t frame, uint8_t* rgb, int32_t stride) {
        paintClipFrame(frame, s.framesPerSecond, rgb, stride, s.width, s.height);
      },
      error);
}

}  // namespace quib
