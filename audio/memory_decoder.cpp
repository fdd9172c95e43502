/*
 * Decodes an in-memory byte buffer with libsndfile through a virtual I/O table whose callbacks
 * read from a MemoryReader that shares ownership of the bytes. open rejects empty data, then
 * rejects channel counts and rates out of range. It records the format and sizes a scratch buffer
 * for kReadBlockFrames interleaved frames. readStereo pulls blocks through that buffer and writes
 * two sanitised channels per frame, and seek goes straight to libsndfile. decoderReadsFormat
 * searches libsndfile's own list of major formats.
 */
#include "audio/memory_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace quib {

namespace {

// Files with more channels than this are refused rather than decoded into
// huge interleaved buffers.
constexpr int kMaxChannels = 64;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

// Cursor over the shared bytes; offset stays within 0 to size, as readerSeek clamps it and
// readerRead advances it by at most what remains.
struct MemoryReader {
  AudioBytes data;
  sf_count_t offset = 0;

  sf_count_t size() const { return static_cast<sf_count_t>(data->size()); }
};

sf_count_t readerLength(void* user) { return static_cast<MemoryReader*>(user)->size(); }

sf_count_t readerSeek(sf_count_t offset, int whence, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = r->offset;
  if (whence == SEEK_END) base = r->size();
  const sf_count_t target = base + offset;
  // A target before the start fails with -1 and leaves offset alone; one past the end is held at
  // the end, so later reads return 0.
  if (target < 0) return -1;
  r->offset = std::min(target, r->size());
  return r->offset;
}

sf_count_t readerRead(void* out, sf_count_t count, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  // Copies the smaller of the bytes left and count: with 10 bytes left and a count of 4096, n is
  // 10; a negative count reads nothing.
  const sf_count_t n = std::clamp<sf_count_t>(r->size() - r->offset, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::copy_n(r->data->data() + r->offset, n, static_cast<std::uint8_t*>(out));
  r->offset += n;
  return n;
}

// The stream is only opened for reading, so a write reports no bytes written.
sf_count_t readerWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t readerTell(void* user) { return static_cast<MemoryReader*>(user)->offset; }

SF_VIRTUAL_IO memoryIo() { return SF_VIRTUAL_IO{readerLength, readerSeek, readerRead, readerWrite, readerTell}; }

constexpr int kReadBlockFrames = 1024;

// Float files may hold anything; the equaliser and the mix need finite,
// bounded samples.
float sane(float sample) {
  if (!std::isfinite(sample)) return 0;
  return std::clamp(sample, -16.0f, 16.0f);
}

}  // namespace

struct MemoryDecoder::Impl {
  MemoryReader reader;
  SNDFILE* file = nullptr;
  ~Impl() {
    if (file) sf_close(file);
  }
};

MemoryDecoder::MemoryDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MemoryDecoder::~MemoryDecoder() = default;

std::unique_ptr<MemoryDecoder> MemoryDecoder::open(AudioBytes data, std::string& error) {
  if (!data || data->empty()) {
    error = "the file is empty";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->reader.data = std::move(data);
  SF_VIRTUAL_IO io = memoryIo();
  SF_INFO info{};
  impl->file = sf_open_virtual(&io, SFM_READ, &info, &impl->reader);
  if (!impl->file) {
    // With no file handle, sf_strerror reports the error of the failed open.
    error = sf_strerror(nullptr);
    return nullptr;
  }
  if (info.channels < 1 || info.channels > kMaxChannels) {
    error = "unsupported channel count " + std::to_string(info.channels);
    return nullptr;
  }
  if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
    error = "unsupported sample rate " + std::to_string(info.samplerate);
    return nullptr;
  }
  std::unique_ptr<MemoryDecoder> decoder(new MemoryDecoder(std::move(impl)));
  decoder->sampleRate_ = info.samplerate;
  decoder->channels_ = info.channels;
  decoder->frames_ = std::max<sf_count_t>(info.frames, 0);
  // Scratch for one read block of every file channel: 1024 frames of a 6-channel file take 6144
  // floats.
  decoder->interleaved_.resize(static_cast<size_t>(kReadBlockFrames) * info.channels);
  return decoder;
}

int MemoryDecoder::readStereo(float* stereo, int frameCount) {
  int total = 0;
  while (total < frameCount) {
    // At most 1024 frames per read, so the scratch buffer is never overrun: a request for 3000
    // frames goes as 1024, 1024 and 952.
    const int want = std::min(frameCount - total, kReadBlockFrames);
    const sf_count_t got = sf_readf_float(impl_->file, interleaved_.data(), want);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      const float* in = &interleaved_[static_cast<size_t>(i * channels_)];
      float* out = stereo + 2 * (total + i);
      out[0] = sane(in[0]);
      out[1] = channels_ > 1 ? sane(in[1]) : out[0];
    }
    total += static_cast<int>(got);
  }
  return total;
}

bool MemoryDecoder::seek(std::int64_t frame) {
  return sf_seek(impl_->file, frame, SEEK_SET) >= 0;
}

bool decoderReadsFormat(int majorFormat) {
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO format{};
    format.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &format, sizeof format) == 0 &&
        (format.format & SF_FORMAT_TYPEMASK) == majorFormat)
      return true;
  }
  return false;
}

}  // namespace quib
