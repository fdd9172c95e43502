// Owners for the video library's objects, each released the one way the
// library asks for, and the custom I/O contexts over memory streams.
#pragma once
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "gpu/video_memory_io.h"

namespace quib {

struct InputFormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct OutputFormatCloser {
  void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleCloser {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
// The library may replace the context's buffer: the one it holds at the end
// is freed.
struct IoCloser {
  void operator()(AVIOContext* io) const {
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

using InputFormatHolder = std::unique_ptr<AVFormatContext, InputFormatCloser>;
using OutputFormatHolder = std::unique_ptr<AVFormatContext, OutputFormatCloser>;
using CodecHolder = std::unique_ptr<AVCodecContext, CodecCloser>;
using FrameHolder = std::unique_ptr<AVFrame, FrameCloser>;
using PacketHolder = std::unique_ptr<AVPacket, PacketCloser>;
using ScaleHolder = std::unique_ptr<SwsContext, ScaleCloser>;
using IoHolder = std::unique_ptr<AVIOContext, IoCloser>;

// I/O contexts that read from (or write to) a memory stream, which must
// outlive them. Null when the library cannot allocate one.
IoHolder memoryReader(MemoryInput& input);
IoHolder memoryWriter(MemoryOutput& output);

// The library's own messages stay quiet: failures reach the log as one line
// from the caller. Idempotent.
void quietVideoLibrary();

}  // namespace quib
