/*
 * Plays an AudioSource through the default SDL audio device as stereo float, or through a
 * device-less NullOutput when the subsystem or the device cannot be opened. With a device, SDL's
 * audio thread calls renderFromDevice, which forwards the callback's buffer to the source. The
 * destructor closes the device before quitting the subsystem that openAudioOutput started.
 * NullOutput instead pulls the source from catchUp, rendering as many frames as its clock says are
 * due into a scratch buffer that is then dropped.
 */
#include "platform/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace quib {

namespace {

// The frames asked for in each device callback, and also the largest chunk NullOutput renders at
// once.
constexpr int kDeviceBufferFrames = 1024;

class DeviceOutput final : public AudioOutput {
 public:
  DeviceOutput(SDL_AudioDeviceID device, int rate) : device_(device), rate_(rate) {}
  ~DeviceOutput() override {
    // Closing waits for a running callback, so the source is never used after this.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int sampleRate() const override { return rate_; }
  bool hasDevice() const override { return true; }

 private:
  SDL_AudioDeviceID device_;
  int rate_;
};

void renderFromDevice(void* user, Uint8* stream, int length) {
  auto* source = static_cast<AudioSource*>(user);
  // SDL gives the length in bytes, and a stereo float frame is 8 bytes, so 8192 bytes are 1024
  // frames.
  const int frames = length / static_cast<int>(2 * sizeof(float));
  source->render(reinterpret_cast<float*>(stream), frames);
}

// Consumes sound at the output rate by its clock, without a device.
class NullOutput final : public AudioOutput {
 public:
  NullOutput(AudioSource& source, int rate, AudioClock clock)
      : source_(source), rate_(rate), clock_(std::move(clock)), start_(clock_()),
        scratch_(2 * kDeviceBufferFrames) {}
  int sampleRate() const override { return rate_; }
  bool hasDevice() const override { return false; }

  void catchUp() override {
    const std::int64_t elapsedNanoseconds = clock_() - start_;
    // Converts nanoseconds to microseconds first, then multiplies by the rate and divides by a
    // million. For example, 0.5 s at 44100 Hz gives 500000 × 44100 / 1000000 = 22050 frames.
    const long long due = static_cast<long long>(elapsedNanoseconds / 1000) * rate_ / 1000000;
    // Chunks of at most kDeviceBufferFrames keep each render within scratch_, which holds that
    // many stereo frames.
    while (rendered_ < due) {
      const int frames = static_cast<int>(std::min<long long>(due - rendered_, kDeviceBufferFrames));
      source_.render(scratch_.data(), frames);
      rendered_ += frames;
    }
  }

 private:
  AudioSource& source_;
  int rate_;
  AudioClock clock_;
  std::int64_t start_;
  // Frames already handed to the source since start_.
  long long rendered_ = 0;
  std::vector<float> scratch_;
};

}  // namespace

AudioClock steadyAudioClock() {
  return [] {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  };
}

std::unique_ptr<AudioOutput> openNullAudioOutput(AudioSource& source, int sampleRate, AudioClock clock) {
  return std::make_unique<NullOutput>(source, sampleRate, std::move(clock));
}

std::unique_ptr<AudioOutput> openAudioOutput(AudioSource& source, int sampleRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("audio: no audio subsystem (%s); playing without a device", SDL_GetError());
    return openNullAudioOutput(source, sampleRate);
  }
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceBufferFrames;
  wanted.callback = renderFromDevice;
  wanted.userdata = &source;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device really wants.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    log("audio: no output device (%s); playing without a device", SDL_GetError());
    // Balances the SDL_InitSubSystem above, because no DeviceOutput will exist to quit it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return openNullAudioOutput(source, sampleRate);
  }
  // A device opens paused; unpausing it starts the callbacks.
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<DeviceOutput>(device, sampleRate);
}

}  // namespace quib
