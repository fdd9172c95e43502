/*
 * Encodes frames painted by a callback into a video held in memory. `encodeVideo` checks the
 * settings. `open` then sets up the named encoder and container at a fixed quality, with no
 * B-frames and one thread, writes the header into a `MemoryOutput`, and makes an
 * RGB24-to-encoder-pixels converter. `encode` has each frame painted as RGB rows, converts them
 * into one reused frame, and writes every packet it yields. At the end it drains the encoder and
 * writes the trailer. `take` moves the bytes out, and `open` must succeed before `encode` runs.
 */
#include "gpu/video_encode.h"

#include "gpu/video_ffmpeg.h"

namespace quib {
namespace {

// Raw video gets BGR24 and MJPEG full-range 4:2:0. Other encoders get the first format they list,
// or plain 4:2:0 when they list none.
AVPixelFormat encoderFormat(const AVCodec& codec) {
  if (codec.id == AV_CODEC_ID_RAWVIDEO) return AV_PIX_FMT_BGR24;  // the container's raw layout
  if (codec.id == AV_CODEC_ID_MJPEG) return AV_PIX_FMT_YUVJ420P;
  return codec.pix_fmts ? codec.pix_fmts[0] : AV_PIX_FMT_YUV420P;
}

// Sends one frame (or the end, for null) and writes every packet it gives.
bool sendAndWrite(AVCodecContext& codec, AVFormatContext& format, AVStream& stream,
                  const AVFrame* frame, AVPacket& packet) {
  if (avcodec_send_frame(&codec, frame) < 0) return false;
  for (;;) {
    const int got = avcodec_receive_packet(&codec, &packet);
    // `EAGAIN` means the encoder wants the next frame, and `EOF` means it is drained after the
    // null frame; both end the loop with success.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    // Packets are stamped in the codec's 1/fps time base and moved to the stream's, which writing
    // the header may have changed.
    av_packet_rescale_ts(&packet, codec.time_base, stream.time_base);
    packet.stream_index = stream.index;
    if (av_interleaved_write_frame(&format, &packet) < 0) return false;
  }
}

class Encoder {
 public:
  bool open(const VideoEncodeSettings& s, std::string& why);
  bool encode(const VideoEncodeSettings& s, const FramePainter& paint, std::string& why);
  std::string take() { return std::move(output_.bytes()); }

 private:
  MemoryOutput output_;
  IoHolder io_;
  OutputFormatHolder format_;
  CodecHolder codec_;
  FrameHolder frame_;
  PacketHolder packet_;
  ScaleHolder scale_;
  AVStream* stream_ = nullptr;
};

bool Encoder::open(const VideoEncodeSettings& s, std::string& why) {
  quietVideoLibrary();
  const AVCodec* codec = avcodec_find_encoder_by_name(s.codec.c_str());
  if (!codec) {
    why = "no encoder named " + s.codec;
    return false;
  }
  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, nullptr, s.container.c_str(), nullptr) < 0 || !raw) {
    why = "no container named " + s.container;
    return false;
  }
  format_.reset(raw);
  io_ = memoryWriter(output_);
  codec_.reset(avcodec_alloc_context3(codec));
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  stream_ = avformat_new_stream(raw, nullptr);
  if (!io_ || !codec_ || !frame_ || !packet_ || !stream_) {
    why = "out of memory";
    return false;
  }
  raw->pb = io_.get();
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  AVCodecContext& c = *codec_;
  c.width = s.width;
  c.height = s.height;
  // A time base of 1/fps makes a frame's pts its index. Example: at 25 fps, pts 50 is at two
  // seconds.
  c.time_base = {1, s.framesPerSecond};
  c.framerate = {s.framesPerSecond, 1};
  c.pix_fmt = encoderFormat(*codec);
  c.gop_size = s.keyframeInterval;
  c.max_b_frames = 0;
  c.thread_count = 1;
  // Fixed-quantizer mode: `quality` is turned into a lambda, and `encode` sets that same value on
  // every frame.
  c.flags |= AV_CODEC_FLAG_QSCALE;
  c.global_quality = FF_QP2LAMBDA * s.quality;
  // Containers that keep codec headers globally need the encoder to put them there rather than in
  // the stream.
  if (raw->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(&c, codec, nullptr) < 0 ||
      avcodec_parameters_from_context(stream_->codecpar, &c) < 0) {
    why = s.codec + " refused " + std::to_string(s.width) + " x " + std::to_string(s.height);
    return false;
  }
  stream_->time_base = c.time_base;
  stream_->avg_frame_rate = c.framerate;
  frame_->format = c.pix_fmt;
  frame_->width = c.width;
  frame_->height = c.height;
  if (av_frame_get_buffer(frame_.get(), 0) < 0 || avformat_write_header(raw, nullptr) < 0) {
    why = "the container refused the stream";
    return false;
  }
  // Same size on both sides; only the pixel format changes.
  scale_.reset(sws_getContext(s.width, s.height, AV_PIX_FMT_RGB24, s.width, s.height, c.pix_fmt,
                              SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scale_) why = "no conversion to the encoder's pixels";
  return scale_ != nullptr;
}

bool Encoder::encode(const VideoEncodeSettings& s, const FramePainter& paint, std::string& why) {
  // Packed RGB rows of 3 bytes a pixel. Example: a width of 640 gives 1920 bytes a row.
  const int32_t stride = s.width * 3;
  std::vector<uint8_t> rgb(static_cast<size_t>(stride) * s.height);
  for (int32_t i = 0; i < s.frameCount; ++i) {
    paint(i, rgb.data(), stride);
    // The encoder may still hold the previous frame's buffers, so they are made writable before
    // being overwritten.
    if (av_frame_make_writable(frame_.get()) < 0) return false;
    const uint8_t* source[4] = {rgb.data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {stride, 0, 0, 0};
    sws_scale(scale_.get(), source, sourceStride, 0, s.height, frame_->data, frame_->linesize);
    frame_->pts = i;
    frame_->quality = codec_->global_quality;
    if (!sendAndWrite(*codec_, *format_, *stream_, frame_.get(), *packet_)) {
      why = "encoding frame " + std::to_string(i) + " failed";
      return false;
    }
  }
  // The null frame drains the packets the encoder still holds, and the trailer completes the
  // container.
  if (!sendAndWrite(*codec_, *format_, *stream_, nullptr, *packet_) ||
      av_write_trailer(format_.get()) < 0) {
    why = "finishing the file failed";
    return false;
  }
  // Pushes IO-buffered bytes into `output_` before `take` moves them out.
  avio_flush(io_.get());
  return true;
}

}  // namespace

std::string encodeVideo(const VideoEncodeSettings& settings, const FramePainter& paint,
                        std::string& why) {
  // A frame count of 0 passes, giving a file with only its header and trailer.
  if (settings.width <= 0 || settings.height <= 0 || settings.frameCount < 0 ||
      settings.framesPerSecond <= 0) {
    why = "bad settings";
    return {};
  }
  Encoder encoder;
  if (!encoder.open(settings, why) || !encoder.encode(settings, paint, why)) return {};
  return encoder.take();
}

}  // namespace quib
