/*
 * Wraps an SDL_AudioStream that converts interleaved float frames from one rate to another at the
 * same channel count. When the stream could not be created, every call does nothing. Callers put
 * input, get whatever is ready, flush at the end of the input and clear after a seek.
 */
#include "platform/audio_resampler.h"

#include <SDL2/SDL.h>

namespace quib {

struct AudioResampler::Impl {
  SDL_AudioStream* stream = nullptr;
  int channels = 0;
  ~Impl() {
    if (stream) SDL_FreeAudioStream(stream);
  }
};

AudioResampler::AudioResampler(int channels, int fromRate, int toRate) : impl_(std::make_unique<Impl>()) {
  impl_->channels = channels;
  // Out-of-range arguments leave stream null, so valid() reports false.
  if (channels < 1 || channels > 8 || fromRate <= 0 || toRate <= 0) return;
  impl_->stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), fromRate, AUDIO_F32SYS,
                                     static_cast<Uint8>(channels), toRate);
}

AudioResampler::~AudioResampler() = default;

bool AudioResampler::valid() const { return impl_->stream != nullptr; }

void AudioResampler::put(const float* frames, int frameCount) {
  if (!impl_->stream || frameCount <= 0) return;
  // Frames become bytes: 256 stereo frames are 256 × 2 × 4 = 2048 bytes.
  const int bytes = frameCount * impl_->channels * static_cast<int>(sizeof(float));
  SDL_AudioStreamPut(impl_->stream, frames, bytes);
}

int AudioResampler::get(float* frames, int maxFrames) {
  if (!impl_->stream || maxFrames <= 0) return 0;
  const int frameBytes = impl_->channels * static_cast<int>(sizeof(float));
  const int got = SDL_AudioStreamGet(impl_->stream, frames, maxFrames * frameBytes);
  // SDL answers in bytes, or with a negative value on error, which becomes zero frames.
  return got > 0 ? got / frameBytes : 0;
}

void AudioResampler::flush() {
  if (impl_->stream) SDL_AudioStreamFlush(impl_->stream);
}

void AudioResampler::clear() {
  if (impl_->stream) SDL_AudioStreamClear(impl_->stream);
}

}  // namespace quib
