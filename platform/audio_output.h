// The sound output: the default audio device through SDL, or, where no device
// can be opened, a null output that consumes sound in real time so that
// positions, the ends of streams and the spectrum behave the same.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace quib {

// What an output plays. render() runs on the output's own thread (SDL's
// audio thread) for the device, on the caller's thread for the null output.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills frameCount interleaved stereo float frames.
  virtual void render(float* frames, int frameCount) = 0;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int sampleRate() const = 0;
  virtual bool hasDevice() const = 0;
  // Called by the frame loop before it reads playback state. The device plays
  // on its own; the null output renders the time passed since the last call.
  // Must not be called while holding a lock that render() takes.
  virtual void catchUp() {}
};

// Nanoseconds on a monotonic clock. The null output plays the time by which
// it has advanced since the output opened; tests drive it by hand.
using AudioClock = std::function<std::int64_t()>;
AudioClock steadyAudioClock();

// Opens the default output device for stereo float at sampleRate; falls back
// to the null output when there is none. The source must outlive the output.
std::unique_ptr<AudioOutput> openAudioOutput(AudioSource& source, int sampleRate);
std::unique_ptr<AudioOutput> openNullAudioOutput(AudioSource& source, int sampleRate,
                                                 AudioClock clock = steadyAudioClock());

}  // namespace quib
