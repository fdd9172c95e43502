// --screenshot: the picture of the last frame, read just before its swap.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/framebuffer.h"

namespace quib {

class GLFramework;

class FrameCapture {
 public:
  // With a frame limit only that last frame is read back; without one,
  // every frame is, since any may turn out to be the last.
  FrameCapture(GLFramework& window, std::optional<uint32_t> frameLimit)
      : window_(window), frameLimit_(frameLimit) {}

  void onFrameComplete();
  // Writes the captured picture (or, when no frame ran, the back buffer
  // as it is now). False, with a log line, when it cannot be written.
  bool write(const std::string& path);

  const RgbaImage& image() const { return image_; }

 private:
  void grab();

  GLFramework& window_;
  std::optional<uint32_t> frameLimit_;
  uint32_t frames_ = 0;
  RgbaImage image_;
};

}  // namespace quib
