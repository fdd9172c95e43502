#include "gpu/video_texture.h"

#include <cmath>

#include "engine/log.h"
#include "platform/gl.h"

namespace quib {
namespace {

constexpr const char* kOpenFailed = "%s failed to open AVI stream from memory.\n";
constexpr const char* kNoDecompressor =
    "failed to open video. Decompressor is missing. Installing the right video codec may solve "
    "this problem.\n";

// The file as served: the embedded data without its last byte.
std::string_view servedBytes(std::string_view data) {
  return data.empty() ? data : data.substr(0, data.size() - 1);
}

}  // namespace

KAVI::KAVI(KTexture& texture, std::string_view data) : data_(data), source_(data.data()) {
  if (data_.empty()) return;
  std::string why;
  switch (decoder_.open(servedBytes(data_), why)) {
    case VideoDecoder::OpenResult::kOpened: break;
    case VideoDecoder::OpenResult::kNoDecoder: log(kNoDecompressor); return;
    default: log(kOpenFailed, ("Load AVI (" + why + ")").c_str()); return;
  }
  frameWidth = decoder_.width();
  frameHeight = decoder_.height();
  frameCount = decoder_.frameCount();
  msPerFrame = static_cast<float>(decoder_.msPerFrame());
  frameBits_.assign(static_cast<size_t>(rowStride()) * frameHeight, 0);
  texture.upload2D(frameWidth, frameHeight, GL_RGB, GL_UNSIGNED_BYTE, false, texture.filtering,
                   frameBits_.data(), texture.anisotropy, false);
  if (!texture.image) return;  // the device refused the size (logged)
  texture.isVideo = true;
  ready = true;
}

bool KAVI::openedFrom(std::string_view data, bool fromStableBlock) const {
  if (fromStableBlock && data.data() == source_ && data.size() == data_.size()) return true;
  return data == data_;
}

void KAVI::showFrame(int64_t n, const KTexture& texture) {
  if (!ready || texture.glName() == 0) return;
  const auto frame = static_cast<int32_t>(std::max<int64_t>(n, 0) % frameCount);
  // A frame that does not decode leaves the last one shown.
  if (frame != shown_ && decoder_.frame(frame, frameBits_.data(), rowStride())) shown_ = frame;
  glBindTexture(texture.target, texture.glName());
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // the rows are padded to 4 bytes
  glTexSubImage2D(texture.target, 0, 0, 0, frameWidth, frameHeight, GL_RGB, GL_UNSIGNED_BYTE,
                  frameBits_.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

int64_t frameForTime(float seconds, float msPerFrame) {
  // Seconds per frame are the product rounded to a float; the quotient is a
  // float as documents were timed with, truncated and clamped in double.
  float perFrame = static_cast<float>(msPerFrame * 0.001);
  if (!(perFrame > 0.0f)) perFrame = 0.041666668f;  // 24 frames per second
  const float quotient = seconds / perFrame;
  const double frame = std::trunc(static_cast<double>(quotient));
  if (!(frame > 0.0)) return 0;  // negative times and NaN
  return frame >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(frame);
}

KAVI* textureVideo(const KTexture& texture) { return dynamic_cast<KAVI*>(texture.video()); }

void attachVideo(KTexture& texture, std::string_view data) {
  texture.releaseImage();
  texture.filtering = true;
  texture.mipmap = false;
  texture.anisotropy = 0;
  auto video = std::make_unique<KAVI>(texture, data);
  // A video that did not open is kept too, on an image without a GL
  // texture, so the same file is not opened (and logged) again.
  if (!texture.image) texture.image = TextureImage::owning(0);
  texture.image->video = std::move(video);
}

void setVideoTime(KTexture& texture, float seconds) {
  KAVI* video = textureVideo(texture);
  if (!video || !video->ready) return;
  video->showFrame(frameForTime(seconds, video->msPerFrame), texture);
}

}  // namespace quib
