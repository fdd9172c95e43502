/*
 * Adapts the memory streams to the video library's custom I/O. Each callback casts the opaque
 * pointer back to a MemoryInput or MemoryOutput and turns its result into the library's
 * conventions. ioContext pairs those callbacks with a buffer from the library's allocator. The
 * stream given as opaque is dereferenced on every call, so it must outlive the returned context.
 */
#include "gpu/video_ffmpeg.h"

#include <climits>

namespace quib {
namespace {

constexpr int kIoBufferSize = 64 * 1024;

int readInput(void* opaque, uint8_t* buffer, int size) {
  const int64_t n = static_cast<MemoryInput*>(opaque)->read(buffer, size);
  // The library reads a zero-byte result as a failure, not as the end, so an exhausted input
  // reports AVERROR_EOF. For example, reading at position 100 of a 100-byte input returns EOF.
  return n > 0 ? static_cast<int>(n) : AVERROR_EOF;
}

int64_t seekInput(void* opaque, int64_t offset, int whence) {
  auto* input = static_cast<MemoryInput*>(opaque);
  // AVSEEK_SIZE asks for the total size rather than a move. AVSEEK_FORCE is only a hint and is
  // masked off, so the origin is compared as plain kSeekSet, kSeekCur or kSeekEnd.
  if (whence & AVSEEK_SIZE) return input->size();
  const int64_t position = input->seek(offset, whence & ~AVSEEK_FORCE);
  return position >= 0 ? position : AVERROR(EINVAL);
}

int writeOutput(void* opaque, uint8_t* buffer, int size) {
  return static_cast<int>(static_cast<MemoryOutput*>(opaque)->write(buffer, size));
}

int64_t seekOutput(void* opaque, int64_t offset, int whence) {
  auto* output = static_cast<MemoryOutput*>(opaque);
  if (whence & AVSEEK_SIZE) return output->size();
  const int64_t position = output->seek(offset, whence & ~AVSEEK_FORCE);
  return position >= 0 ? position : AVERROR(EINVAL);
}

IoHolder ioContext(void* opaque, bool writing, int (*read)(void*, uint8_t*, int),
                   int (*write)(void*, uint8_t*, int),
                   int64_t (*seek)(void*, int64_t, int)) {
  // The buffer must come from av_malloc because IoCloser releases it with av_freep. If the context
  // cannot be allocated, no holder will own the buffer, so it is freed here.
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (!buffer) return nullptr;
  AVIOContext* io =
      avio_alloc_context(buffer, kIoBufferSize, writing ? 1 : 0, opaque, read, write, seek);
  if (!io) av_free(buffer);
  return IoHolder(io);
}

}  // namespace

IoHolder memoryReader(MemoryInput& input) {
  return ioContext(&input, false, readInput, nullptr, seekInput);
}

IoHolder memoryWriter(MemoryOutput& output) {
  return ioContext(&output, true, nullptr, writeOutput, seekOutput);
}

void quietVideoLibrary() { av_log_set_level(AV_LOG_QUIET); }

}  // namespace quib
