// Decodes the first video stream of a container held in memory, frame by
// frame: the next frame by decoding on, any other by seeking to the nearest
// keyframe before it and decoding forward. Frames come out as 24-bit RGB
// rows, bottom row of the picture first.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/video_ffmpeg.h"
#include "gpu/video_memory_io.h"

namespace quib {

class VideoDecoder {
 public:
  VideoDecoder() = default;
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  enum class OpenResult { kOpened, kNotAVideo, kNoDecoder, kNoFrames };
  // The bytes must outlive the decoder. why tells what failed.
  OpenResult open(std::string_view bytes, std::string& why);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t frameCount() const { return static_cast<int32_t>(timestamps_.size()); }
  // Milliseconds per frame; 0 when the stream does not say.
  double msPerFrame() const { return msPerFrame_; }
  // The frame decoded last (-1 before the first, or after a seek).
  int32_t position() const { return position_; }

  // Decodes frame index (0 .. frameCount - 1) and writes it as height rows
  // of width RGB pixels, stride bytes apart, the picture's bottom row first.
  // False when the frame cannot be decoded; out is then unchanged.
  bool frame(int32_t index, uint8_t* out, int32_t stride);

 private:
  bool openStream(MemoryInput& input, IoHolder& io, InputFormatHolder& format, std::string& why);
  bool buildIndex(std::string_view bytes, std::string& why);
  bool openCodec(std::string& why);
  int32_t indexOf(int64_t timestamp) const;
  int32_t keyframeFor(int32_t index) const;
  bool seekTo(int32_t keyframe);
  // The next frame out of the decoder into frame_; false at the end.
  bool decodeNext();
  bool decodeUntil(int32_t index);
  bool convert(uint8_t* out, int32_t stride);

  MemoryInput input_;
  IoHolder io_;
  InputFormatHolder format_;
  CodecHolder codec_;
  FrameHolder frame_;
  PacketHolder packet_;
  ScaleHolder scale_;
  int stream_ = -1;
  int32_t width_ = 0, height_ = 0;
  double msPerFrame_ = 0;
  std::vector<int64_t> timestamps_;  // of every frame, in presentation order
  std::vector<int32_t> keyframes_;   // indices of the frames that start a decode
  int32_t position_ = -1;
  bool draining_ = false;  // the demuxer ran dry; the decoder gives what it holds
};

}  // namespace quib
