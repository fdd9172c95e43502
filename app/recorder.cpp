/*
 * Encodes RGBA pictures and interleaved stereo float samples into one container file with FFmpeg,
 * on a worker thread of its own. The public VideoRecorder calls turn each picture or block of
 * samples into a Job on a mutex-guarded deque, and work() pops them in order and hands them to the
 * private Encoder. The Encoder converts pictures to YUV 4:2:0, gathers samples into whole encoder
 * frames, and writes interleaved packets. open() must succeed before anything is queued. finish(),
 * or the destructor if finish() was never called, queues an end job, joins the worker, then
 * flushes both encoders and writes the trailer.
 */
#include "app/recorder.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace quib {

namespace {

// The queue holds a few pictures: enough to keep the encoder busy while
// the next frame renders, few enough not to pile up memory.
constexpr int kQueuedFramesMax = 4;

// Closes the AVIO handle only when the muxer writes through one of its own (pb set and no
// AVFMT_NOFILE), then frees the context.
struct FormatCloser {
  void operator()(AVFormatContext* c) const {
    if (!c) return;
    if (c->pb && !(c->oformat->flags & AVFMT_NOFILE)) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
// The FFmpeg free functions take the address of the pointer, so each deleter passes its own copy's
// address.
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Turns an FFmpeg error code into text through av_strerror, using a fixed, zeroed buffer.
std::string averror(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// Rounds the running sample position at the start of frame n and of frame n+1 and returns the
// difference, so rounding never accumulates. With frameStep 1/3 and rate 10, positions are 0, 3,
// 7, 10, so the frames get 3, 4 and 3 samples, adding up to exactly 10.
int audioSamplesForFrame(int64_t frame, double frameStep, int sampleRate) {
  const auto at = [&](int64_t n) {
    return static_cast<int64_t>(std::llround(static_cast<double>(n) * frameStep * sampleRate));
  };
  return static_cast<int>(at(frame + 1) - at(frame));
}

// Holds all FFmpeg state for one file. open() runs on the caller's thread before the worker
// starts, addPicture and addSound run on the worker, and finish() runs after the worker is joined.
struct VideoRecorder::Encoder {
  std::unique_ptr<AVFormatContext, FormatCloser> format;
  std::unique_ptr<AVCodecContext, CodecCloser> video, audio;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  std::unique_ptr<AVFrame, FrameFreer> picture, sound;
  // Allocated once and reused for every packet that is received.
  std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, ScalerFreer> scaler;
  std::string codecName;
  int width = 0, height = 0;  // even: 4:2:0 pictures need whole chroma pairs
  // frames is the next picture's pts in frame steps; samples is the next audio pts in samples.
  int64_t frames = 0, samples = 0;
  std::vector<float> pending;  // interleaved samples not yet a whole encoder frame
  std::string error;           // the first failure while encoding

  // Keeps only the first failure, with FFmpeg's text for the code, and returns false so callers
  // can write "return fail(...)".
  bool fail(const std::string& what, int code) {
    if (error.empty()) error = what + ": " + averror(code);
    return false;
  }

  // Sends a frame (null to flush) and writes every packet that comes out.
  bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int status = avcodec_send_frame(codec, frame);
    if (status < 0) return fail("encoding", status);
    // Drains every packet that is ready. Timestamps are rescaled because the muxer may change the
    // stream's time base when it writes the header.
    while ((status = avcodec_receive_packet(codec, packet.get())) >= 0) {
      av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      status = av_interleaved_write_frame(format.get(), packet.get());
      if (status < 0) return fail("writing", status);
    }
    // EAGAIN means the encoder wants more input, and EOF means a flush has finished. Both end the
    // loop normally; any other code is a failure.
    return status == AVERROR(EAGAIN) || status == AVERROR_EOF ? true : fail("encoding", status);
  }

  bool openVideo(const RecordSettings& s) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return error = "this FFmpeg has neither an H.264 nor an MPEG-4 encoder", false;
    codecName = codec->name;
    video.reset(avcodec_alloc_context3(codec));
    // av_d2q keeps numerator and denominator at most 65536. For example, frameStep 1/60 gives 60/1
    // and a time base of 1/60, so a picture's pts is simply its index.
    const AVRational rate = av_d2q(1.0 / s.frameStep, 1 << 16);
    video->width = width;
    video->height = height;
    video->time_base = av_inv_q(rate);
    video->framerate = rate;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->gop_size = 30;
    if (codec->id == AV_CODEC_ID_H264) {
      av_opt_set(video->priv_data, "preset", "veryfast", 0);
      av_opt_set(video->priv_data, "crf", "20", 0);
    } else {
      // MPEG-4 gets a bitrate of 8 bits per pixel per second, e.g. 1280x720 gives 7,372,800 bit/s.
      video->bit_rate = static_cast<int64_t>(width) * height * 8;
    }
    // Set before avcodec_open2 so the codec headers go into extradata, which such containers
    // expect.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(video.get(), codec, nullptr);
    if (status < 0) return fail(std::string("opening the ") + codec->name + " encoder", status);
    // The stream is created after the encoder opens, so codecpar copies the final parameters,
    // including any extradata.
    videoStream = avformat_new_stream(format.get(), nullptr);
    videoStream->time_base = video->time_base;
    avcodec_parameters_from_context(videoStream->codecpar, video.get());
    picture.reset(av_frame_alloc());
    picture->format = video->pix_fmt;
    picture->width = width;
    picture->height = height;
    status = av_frame_get_buffer(picture.get(), 0);
    if (status < 0) return fail("a picture buffer", status);
    // Same size in and out: the scaler only converts colour, it never resizes.
    scaler.reset(sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                                SWS_BILINEAR, nullptr, nullptr, nullptr));
    return scaler ? true : (error = "no RGBA to YUV conversion", false);
  }

  bool openAudio(const RecordSettings& s) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec) return error = "this FFmpeg has neither an AAC nor an MP3 encoder", false;
    audio.reset(avcodec_alloc_context3(codec));
    // Planar float, which is why encodeSound splits the interleaved samples into a left and a
    // right plane.
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = s.sampleRate;
    av_channel_layout_default(&audio->ch_layout, 2);
    audio->bit_rate = 192000;
    // One tick per sample, so sound pts is the running sample count.
    audio->time_base = {1, s.sampleRate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(audio.get(), codec, nullptr);
    if (status < 0) return fail(std::string("opening the ") + codec->name + " encoder", status);
    audioStream = avformat_new_stream(format.get(), nullptr);
    audioStream->time_base = audio->time_base;
    avcodec_parameters_from_context(audioStream->codecpar, audio.get());
    sound.reset(av_frame_alloc());
    sound->format = audio->sample_fmt;
    sound->sample_rate = audio->sample_rate;
    av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
    // A frame_size of 0 means the encoder takes blocks of any length; 1024 samples per block are
    // used then.
    sound->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
    status = av_frame_get_buffer(sound.get(), 0);
    return status < 0 ? fail("a sound buffer", status) : true;
  }

  bool open(const RecordSettings& s) {
    // Clearing the low bit rounds odd sizes down, e.g. 641x481 becomes 640x480.
    width = s.width & ~1;
    height = s.height & ~1;
    if (width < 2 || height < 2) return error = "the window is too small to record", false;
    // Written as !(x > 0) so NaN is rejected too.
    if (!(s.frameStep > 0) || !std::isfinite(s.frameStep))
      return error = "the frame step must be above 0", false;
    AVFormatContext* raw = nullptr;
    // With no format given, FFmpeg picks the container from the path's extension and fails on one
    // it does not know.
    int status = avformat_alloc_output_context2(&raw, nullptr, nullptr, s.path.c_str());
    // Stored before the check, so the deleter frees a partial context on every return path.
    format.reset(raw);
    if (status < 0 || !raw) return fail("no container for " + s.path, status);
    if (!openVideo(s)) return false;
    if (s.withAudio && !openAudio(s)) return false;
    // The file is created only after both encoders have opened, so a failure before this point
    // writes nothing to disk.
    if (!(format->oformat->flags & AVFMT_NOFILE)) {
      status = avio_open(&format->pb, s.path.c_str(), AVIO_FLAG_WRITE);
      if (status < 0) return fail("cannot write " + s.path, status);
    }
    status = avformat_write_header(format.get(), nullptr);
    return status < 0 ? fail("writing the header", status) : true;
  }

  void addPicture(const RgbaImage& image) {
    // Stops once any failure is recorded and skips images smaller than the encoded size. A larger
    // image is cropped to its top-left corner, because the stride follows image.width and only
    // height rows are converted.
    if (!error.empty() || image.width < width || image.height < height) return;
    // The encoder may still hold references to the last picture's buffers. Making the frame
    // writable keeps them from being overwritten; if that fails, the picture is dropped without
    // advancing frames.
    if (av_frame_make_writable(picture.get()) < 0) return;
    const uint8_t* source[1] = {image.pixels.data()};
    const int stride[1] = {image.width * 4};
    sws_scale(scaler.get(), source, stride, 0, height, picture->data, picture->linesize);
    picture->pts = frames++;
    encode(video.get(), videoStream, picture.get());
  }

  // Takes the first count interleaved frames from pending, stamps them with the running sample
  // count, and drops them from pending. count must not exceed the buffer's size, and pending must
  // hold at least count frames.
  void encodeSound(int count) {
    if (av_frame_make_writable(sound.get()) < 0) return;
    auto* left = reinterpret_cast<float*>(sound->data[0]);
    auto* right = reinterpret_cast<float*>(sound->data[1]);
    for (int i = 0; i < count; ++i) {
      left[i] = pending[static_cast<size_t>(i) * 2];
      right[i] = pending[static_cast<size_t>(i) * 2 + 1];
    }
    // Lets the final frame of the recording be shorter than a full block.
    sound->nb_samples = count;
    sound->pts = samples;
    samples += count;
    pending.erase(pending.begin(), pending.begin() + count * 2);
    encode(audio.get(), audioStream, sound.get());
  }

  // With a frame size of 1024 and 735 samples per call, the first call encodes nothing and the
  // second encodes one block, leaving 446. The third leaves 157.
  void addSound(const std::vector<float>& interleaved) {
    if (!audio || !error.empty()) return;
    pending.insert(pending.end(), interleaved.begin(), interleaved.end());
    const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
    while (pending.size() >= static_cast<size_t>(frameSize) * 2) encodeSound(frameSize);
  }

  // Runs in order: the last partial block of audio, the audio flush, the video flush, then the
  // trailer, each only while no failure is recorded. The file is closed at the end whether or not
  // a failure occurred.
  bool finish() {
    if (audio && error.empty()) {
      // The last, shorter frame of music, then what the encoders hold back.
      const int rest = static_cast<int>(pending.size() / 2);
      if (rest > 0) encodeSound(rest);
      encode(audio.get(), audioStream, nullptr);
    }
    if (error.empty()) encode(video.get(), videoStream, nullptr);
    if (error.empty()) {
      const int status = av_write_trailer(format.get());
      if (status < 0) fail("writing the trailer", status);
    }
    format.reset();
    return error.empty();
  }
};

// Defined here, where Encoder is a complete type, as std::unique_ptr<Encoder> requires.
VideoRecorder::VideoRecorder() = default;

// Joins the worker before members are destroyed; destroying a joinable std::thread would call
// std::terminate.
VideoRecorder::~VideoRecorder() {
  std::string ignored;
  if (open_) finish(ignored);
}

bool VideoRecorder::open(const RecordSettings& settings, std::string& error) {
  // The encoders' own chatter would bury the progress line.
  av_log_set_level(AV_LOG_ERROR);
  // A fresh Encoder for each open; on failure it is dropped, so videoCodecName() and
  // framesEncoded() report nothing.
  encoder_ = std::make_unique<Encoder>();
  if (!encoder_->open(settings)) {
    error = encoder_->error;
    encoder_.reset();
    return false;
  }
  open_ = true;
  // From here until finish() joins it, the worker is the only thread that touches encoder_.
  worker_ = std::thread([this] { work(); });
  return true;
}

// Only picture jobs count against the limit and may block the caller; audio jobs never wait. The
// wait releases the mutex while the worker frees slots.
void VideoRecorder::push(Job job) {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool picture = !job.image.pixels.empty();
  if (picture) changed_.wait(lock, [this] { return queuedFrames_ < kQueuedFramesMax; });
  if (picture) ++queuedFrames_;
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void VideoRecorder::addFrame(RgbaImage image) {
  if (!open_) return;
  Job job;
  job.image = std::move(image);
  push(std::move(job));
}

// Copies frameCount pairs of floats, so the caller may reuse its buffer at once.
void VideoRecorder::addAudio(const float* samples, int frameCount) {
  if (!open_ || frameCount <= 0) return;
  Job job;
  job.audio.assign(samples, samples + static_cast<size_t>(frameCount) * 2);
  push(std::move(job));
}

// Jobs are handled first in, first out, so pictures and samples are encoded in the order they were
// pushed. Encoding happens outside the lock, so callers can keep queuing meanwhile.
void VideoRecorder::work() {
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (job.end) return;
    if (!job.image.pixels.empty()) {
      encoder_->addPicture(job.image);
      // The slot is freed only after encoding, so the picture being encoded still counts toward
      // the four.
      std::lock_guard<std::mutex> lock(mutex_);
      --queuedFrames_;
      changed_.notify_all();
    } else {
      encoder_->addSound(job.audio);
    }
  }
}

// The end job skips push()'s picture limit and lands behind every queued job, so they are all
// encoded before the worker returns. encoder_ is kept afterwards, so the name and count stay
// readable.
bool VideoRecorder::finish(std::string& error) {
  if (!open_) return false;
  Job end;
  end.end = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(end));
    changed_.notify_all();
  }
  worker_.join();
  open_ = false;
  const bool ok = encoder_->finish();
  if (!ok) error = encoder_->error;
  return ok;
}

// The static empty string keeps the returned reference valid when there is no encoder.
const std::string& VideoRecorder::videoCodecName() const {
  static const std::string none;
  return encoder_ ? encoder_->codecName : none;
}

// Counts pictures handed to the encoder, not packets written.
int64_t VideoRecorder::framesEncoded() const { return encoder_ ? encoder_->frames : 0; }

}  // namespace quib
