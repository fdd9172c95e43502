/*
 * Decodes a container held in memory by frame index. `open` first reads every packet once without
 * decoding (`buildIndex`) to get each frame's timestamp and which frames are keyframes. It then
 * opens the bytes again for decoding, checks the frame size, opens the decoder and works out the
 * frame duration. `frame` either decodes onward from `position_` or seeks to the frame's keyframe
 * and decodes forward, finding each decoded frame's index from its timestamp. `convert` then
 * scales the picture into RGB24 rows. `position_` and `draining_` are the state shared by these
 * steps, and `seekTo` resets both.
 */
#include "gpu/video_decoder.h"

#include <algorithm>

namespace quib {
namespace {

// `open` refuses a stream whose width or height is above this as not a video.
constexpr int32_t kLargestFrameSide = 8192;

// Index of the first stream whose codec parameters say video, or -1 when none does, which
// `openStream` reports as "no video stream".
int firstVideoStream(const AVFormatContext& format) {
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    if (format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) return static_cast<int>(i);
  }
  return -1;
}

// Presentation time, else decode time, else the packet's ordinal among the stream's packets kept
// so far, so a stream without times still gets increasing values.
int64_t timestampOf(const AVPacket& packet, int64_t ordinal) {
  if (packet.pts != AV_NOPTS_VALUE) return packet.pts;
  if (packet.dts != AV_NOPTS_VALUE) return packet.dts;
  return ordinal;
}

// The full-range ("J") YUV formats under their plain names; the range is
// set on the converter instead.
AVPixelFormat plainFormat(AVPixelFormat format, bool& fullRange) {
  // Set first and cleared only in the default case, so each J format comes back with `fullRange`
  // true.
  fullRange = true;
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: fullRange = false; return format;
  }
}

}  // namespace

// Opens a container over `input` through custom in-memory IO, with `io` and `format` taking
// ownership for the caller. `raw->pb` points into `io`, so `io` must stay alive as long as
// `format`. It also sets `stream_`, and both the index pass and `open` call it on the same bytes.
bool VideoDecoder::openStream(MemoryInput& input, IoHolder& io, InputFormatHolder& format,
                              std::string& why) {
  io = memoryReader(input);
  AVFormatContext* raw = avformat_alloc_context();
  if (!io || !raw) {
    avformat_free_context(raw);
    why = "out of memory";
    return false;
  }
  raw->pb = io.get();
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure the library frees the context itself.
  if (avformat_open_input(&raw, nullptr, nullptr, nullptr) < 0) {
    why = "no container the video library reads";
    return false;
  }
  // Ownership passes to `format` only after a successful open, because a failed open has already
  // freed `raw`.
  format.reset(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) {
    why = "no stream information";
    return false;
  }
  stream_ = firstVideoStream(*raw);
  if (stream_ < 0) {
    why = "no video stream";
    return false;
  }
  return true;
}

// Reads every packet of the stream once, without decoding, for the frame
// count and the keyframes. The decoding pass opens the bytes anew.
bool VideoDecoder::buildIndex(std::string_view bytes, std::string& why) {
  MemoryInput input(bytes);
  IoHolder io;
  InputFormatHolder format;
  if (!openStream(input, io, format, why)) return false;
  PacketHolder packet(av_packet_alloc());
  if (!packet) return false;
  struct Entry {
    int64_t timestamp;
    bool key;
  };
  std::vector<Entry> entries;
  while (av_read_frame(format.get(), packet.get()) >= 0) {
    // Only non-empty packets of the chosen stream count as frames.
    if (packet->stream_index == stream_ && packet->size > 0) {
      entries.push_back({timestampOf(*packet, static_cast<int64_t>(entries.size())),
                         (packet->flags & AV_PKT_FLAG_KEY) != 0});
    }
    av_packet_unref(packet.get());
  }
  // Packets arrive in decode order; sorting by timestamp gives the presentation order that
  // `indexOf`'s binary search needs.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.timestamp < b.timestamp; });
  for (const Entry& e : entries) {
    // Of entries with equal timestamps only the first after sorting is kept, and only its key flag
    // counts. Example: packets 0 (key), 2, 1, 3 (key) give `timestamps_` [0,1,2,3] and
    // `keyframes_` [0,3].
    if (!timestamps_.empty() && timestamps_.back() == e.timestamp) continue;
    // Indices into `timestamps_`, pushed in rising order, which `keyframeFor`'s `upper_bound`
    // relies on.
    if (e.key) keyframes_.push_back(static_cast<int32_t>(timestamps_.size()));
    timestamps_.push_back(e.timestamp);
  }
  // A stream that marks no keyframe is decoded from its start.
  if (keyframes_.empty() || keyframes_.front() != 0) keyframes_.insert(keyframes_.begin(), 0);
  return true;
}

// Reads `format_` and `stream_`, so it must come after the second `openStream` in `open`.
bool VideoDecoder::openCodec(std::string& why) {
  const AVStream& stream = *format_->streams[stream_];
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) {
    why = "no decoder";
    return false;
  }
  codec_.reset(avcodec_alloc_context3(codec));
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!codec_ || !frame_ || !packet_ ||
      avcodec_parameters_to_context(codec_.get(), stream.codecpar) < 0) {
    why = "out of memory";
    return false;
  }
  codec_->thread_count = 1;  // the player decodes on its one thread
  if (avcodec_open2(codec_.get(), codec, nullptr) < 0) {
    why = "the decoder refused the stream";
    return false;
  }
  return true;
}

VideoDecoder::OpenResult VideoDecoder::open(std::string_view bytes, std::string& why) {
  quietVideoLibrary();
  if (!buildIndex(bytes, why)) return OpenResult::kNotAVideo;
  // A fresh reader over the same bytes; the index pass's reader and context were closed when
  // `buildIndex` returned.
  input_ = MemoryInput(bytes);
  if (!openStream(input_, io_, format_, why)) return OpenResult::kNotAVideo;
  const AVStream& stream = *format_->streams[stream_];
  width_ = stream.codecpar->width;
  height_ = stream.codecpar->height;
  if (width_ <= 0 || height_ <= 0 || width_ > kLargestFrameSide || height_ > kLargestFrameSide) {
    why = "frame size " + std::to_string(width_) + " x " + std::to_string(height_);
    return OpenResult::kNotAVideo;
  }
  if (timestamps_.empty()) {
    why = "no frames";
    return OpenResult::kNoFrames;
  }
  if (!openCodec(why)) return OpenResult::kNoDecoder;
  // Example: an average rate of 30000/1001 gives 1000 * 1001 / 30000, about 33.37 ms a frame.
  const AVRational rate = stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0
                              ? stream.avg_frame_rate
                              : stream.r_frame_rate;
  if (rate.num > 0 && rate.den > 0) {
    msPerFrame_ = 1000.0 * rate.den / rate.num;
  } else if (stream.duration > 0 && stream.time_base.den > 0) {
    msPerFrame_ = 1000.0 * static_cast<double>(stream.duration) * stream.time_base.num /
                  stream.time_base.den / static_cast<double>(timestamps_.size());
  }
  return OpenResult::kOpened;
}

// Index of the last timestamp not after `timestamp`, or 0 when it lies before the first. Example:
// with [0,40,80], 50 finds 80 at 2, giving 1.
int32_t VideoDecoder::indexOf(int64_t timestamp) const {
  auto after = std::upper_bound(timestamps_.begin(), timestamps_.end(), timestamp);
  return std::max<int32_t>(0, static_cast<int32_t>(after - timestamps_.begin()) - 1);
}

// The nearest keyframe at or before `index`.
int32_t VideoDecoder::keyframeFor(int32_t index) const {
  auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), index);
  return after == keyframes_.begin() ? 0 : *(after - 1);
}

// The decoder is flushed, so nothing decoded before counts: `position_` is unknown and draining
// starts over. `AVSEEK_FLAG_BACKWARD` lands at or before the timestamp. If that fails, a seek to
// the first timestamp with `AVSEEK_FLAG_ANY` is tried.
bool VideoDecoder::seekTo(int32_t keyframe) {
  position_ = -1;
  draining_ = false;
  const int64_t timestamp = timestamps_[keyframe];
  if (av_seek_frame(format_.get(), stream_, timestamp, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(format_.get(), stream_, timestamps_.front(),
                    AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0) {
    return false;
  }
  avcodec_flush_buffers(codec_.get());
  return true;
}

// Alternates between taking a frame out and feeding the next packet of the stream. A frame without
// a timestamp is taken as the one after the previous frame.
bool VideoDecoder::decodeNext() {
  for (;;) {
    const int received = avcodec_receive_frame(codec_.get(), frame_.get());
    if (received == 0) {
      const int64_t timestamp = frame_->best_effort_timestamp != AV_NOPTS_VALUE
                                    ? frame_->best_effort_timestamp
                                    : frame_->pts;
      position_ = timestamp != AV_NOPTS_VALUE ? indexOf(timestamp) : position_ + 1;
      return true;
    }
    // Any error other than `EAGAIN`, or `EAGAIN` once draining began, ends decoding.
    if (received != AVERROR(EAGAIN) || draining_) return false;
    // The decoder wants input: the stream's next packet, or the end.
    int read = 0;
    while ((read = av_read_frame(format_.get(), packet_.get())) >= 0 &&
           packet_->stream_index != stream_) {
      av_packet_unref(packet_.get());
    }
    if (read < 0) {
      draining_ = true;
      // A null packet tells the decoder that no more input comes, so it gives out the frames it
      // still holds.
      avcodec_send_packet(codec_.get(), nullptr);
      continue;
    }
    // A damaged packet is passed over; the frames after it may still decode.
    avcodec_send_packet(codec_.get(), packet_.get());
    av_packet_unref(packet_.get());
  }
}

// Stops at the first frame at or past `index`, which can overshoot when a frame yields no picture.
bool VideoDecoder::decodeUntil(int32_t index) {
  while (position_ < index) {
    if (!decodeNext()) return false;
  }
  return true;
}

bool VideoDecoder::frame(int32_t index, uint8_t* out, int32_t stride) {
  if (index < 0 || index >= frameCount() || !codec_) return false;
  const int32_t keyframe = keyframeFor(index);
  // Decoding on is the cheaper way unless a keyframe lies between.
  const bool onward = position_ >= 0 && position_ < index && keyframe <= position_ && !draining_;
  // The frame already in `frame_` is converted again without decoding.
  const bool again = position_ == index && !draining_;
  if (!again) {
    if (!onward && !seekTo(keyframe)) return false;
    if (!decodeUntil(index)) return false;
    // A seek that lands past the frame (a demuxer that cannot go back to
    // that keyframe) starts over from the first frame. Past it otherwise, the
    // frame gave no picture: the next one stands in.
    if (position_ > index && !onward && keyframe > 0 && (!seekTo(0) || !decodeUntil(index)))
      return false;
  }
  return convert(out, stride);
}

bool VideoDecoder::convert(uint8_t* out, int32_t stride) {
  bool fullRange = false;
  const AVPixelFormat source = plainFormat(static_cast<AVPixelFormat>(frame_->format), fullRange);
  if (frame_->width <= 0 || frame_->height <= 0) return false;
  // `scale_` hands its context to the cache call, which reuses it when the sizes and formats
  // match, and takes back whatever it returns.
  SwsContext* scale =
      sws_getCachedContext(scale_.release(), frame_->width, frame_->height, source, width_,
                           height_, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  scale_.reset(scale);
  if (!scale) return false;
  int* inverse = nullptr;
  int* table = nullptr;
  int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
  // The source range is changed only when it differs from what the converter already uses.
  if (sws_getColorspaceDetails(scale, &inverse, &sourceRange, &table, &destinationRange,
                               &brightness, &contrast, &saturation) >= 0 &&
      sourceRange != (fullRange ? 1 : 0)) {
    sws_setColorspaceDetails(scale, inverse, fullRange ? 1 : 0, table, destinationRange,
                             brightness, contrast, saturation);
  }
  // Written upwards from the last row: the picture's bottom row comes first.
  uint8_t* rows[4] = {out + static_cast<int64_t>(height_ - 1) * stride, nullptr, nullptr, nullptr};
  // A negative stride moves each next row one row up. Example: for a height of 3, rows go to `out
  // + 2*stride`, then `out + stride`, then `out`.
  const int strides[4] = {-stride, 0, 0, 0};
  return sws_scale(scale, frame_->data, frame_->linesize, 0, frame_->height, rows, strides) > 0;
}

}  // namespace quib
