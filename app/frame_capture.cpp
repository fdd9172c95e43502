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
  // A window shows no alpha: the picture is opaque, whatever the frame
  // left in the alpha channel.
  RgbaImage picture = image_;
  for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
  return writePNG(path, picture);
}

}  // namespace quib
