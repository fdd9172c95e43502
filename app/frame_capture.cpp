/*
 * Captures the framebuffer for --screenshot. Pixels are read on the limit frame, or on every frame
 * without a limit, and write saves the last capture as a PNG.
 */
#include "app/frame_capture.h"

#include "platform/gl_framework.h"
#include "platform/png_file.h"

namespace quib {

void FrameCapture::grab() {
  int w = 0, h = 0;
  window_.drawableSize(w, h);
  image_ = readFramebuffer(w, h);
}

void FrameCapture::onFrameComplete() {
  ++frames_;
  if (!frameLimit_ || frames_ == *frameLimit_) grab();
}

bool FrameCapture::write(const std::string& path) {
  if (image_.pixels.empty() && window_.hasWindow()) grab();
  return writePNG(path, image_);
}

}  // namespace quib
