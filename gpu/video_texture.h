// Video textures: a KAVI plays a video embedded in the document into the
// texture that owns it, one decoded frame at a time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/ktexture.h"
#include "gpu/video_decoder.h"

namespace quib {

class KAVI : public TextureVideo {
 public:
  // Opens the video (data: the embedded file's bytes, its last byte not
  // served) and gives the texture a black image of the video's size. A
  // video that does not open stays not ready and logs one line.
  KAVI(KTexture& texture, std::string_view data);

  int32_t frameWidth = 0, frameHeight = 0;
  int32_t frameCount = 0;
  float msPerFrame = 0;
  bool ready = false;

  // Whether data is the file this video was opened from. Bytes from a block
  // that neither moves nor changes (a node's own) are known by their place.
  bool openedFrom(std::string_view data, bool fromStableBlock) const;
  // Decodes frame n (negative counts as 0; past the end wraps around) and
  // replaces the texture image with it. Nothing when not ready.
  void showFrame(int64_t n, const KTexture& texture);
  // The frame buffer: rows of 3-byte pixels padded to 4 bytes, bottom first.
  const std::vector<uint8_t>& frameBits() const { return frameBits_; }
  int32_t rowStride() const { return (frameWidth * 3 + 3) & ~3; }

 private:
  std::string data_;  // the video keeps its own copy of the file
  const char* source_ = nullptr;  // where that copy was taken from
  VideoDecoder decoder_;
  std::vector<uint8_t> frameBits_;
  int32_t shown_ = -1;  // the frame in frameBits_
};

// The frame a time shows: seconds / (ms per frame / 1000), truncated and
// clamped to int64; 24 frames per second when the stream gives no rate;
// negative or NaN times show frame 0.
int64_t frameForTime(float seconds, float msPerFrame);

// Drops the texture's image and video, sets linear filtering without
// mipmaps or anisotropy, and opens a new video from data.
void attachVideo(KTexture& texture, std::string_view data);
// Shows the frame the time selects; nothing without a video.
void setVideoTime(KTexture& texture, float seconds);
// The texture's video source, when it has one.
KAVI* textureVideo(const KTexture& texture);

void executeLoadAVI(ExecutionContext& context);

}  // namespace quib
