// The music engine: streams decoded from memory, played, positioned and
// equalised, mixed to one output. The frame loop calls it; the output's
// thread renders from it; a mutex around the stream table keeps them apart.
// Handles are never reused; a stale or zero handle makes a call fail quietly.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "audio/memory_decoder.h"
#include "audio/output_limiter.h"
#include "audio/peaking_filter.h"
#include "audio/fft_analyser.h"

namespace quib {

class AudioStream;
using StreamHandle = std::uint32_t;
using EffectHandle = std::uint32_t;

class AudioEngine final : public AudioSource {
 public:
  static constexpr int kOutputRate = 44100;

  explicit AudioEngine(int outputRate = kOutputRate);
  ~AudioEngine() override;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Starts sound on the default output device, or without one where none
  // exists. Later calls keep the output that runs.
  void initialise();
  // The null output plays by the clock given (the steady clock by default).
  void initialiseWithoutDevice(AudioClock clock = steadyAudioClock());
  // Closes the output; streams stay and stand still until render() runs.
  void shutdown();
  bool hasDevice() const;
  int outputRate() const { return outputRate_; }

  // Creates a stopped stream over the file's bytes (kept while it lives);
  // 0 with the reason in error when they cannot be decoded.
  StreamHandle createStream(AudioBytes data, std::string& error);
  bool freeStream(StreamHandle stream);

  bool play(StreamHandle stream, bool fromStart);
  bool stop(StreamHandle stream);
  bool isActive(StreamHandle stream);
  bool setVolume(StreamHandle stream, float volume);  // 0 to 1

  // Bytes of the stream's decoded 16-bit format; 0 for a bad handle.
  std::uint64_t position(StreamHandle stream);
  std::uint64_t length(StreamHandle stream);
  // False (position unchanged) past the end or for a bad handle.
  bool setPosition(StreamHandle stream, std::uint64_t bytes);
  double bytesToSeconds(StreamHandle stream, std::int64_t bytes);
  std::int64_t secondsToBytes(StreamHandle stream, double seconds);  // whole frames, toward zero

  EffectHandle addEqualiser(StreamHandle stream, const EqualiserBand& band);
  bool equaliser(EffectHandle effect, EqualiserBand& band);
  bool setEqualiser(EffectHandle effect, const EqualiserBand& band);

  // The spectrum of what the stream plays now; zeros when it is stopped.
  bool spectrum(StreamHandle stream, SpectrumAnalyser::Magnitudes& magnitudes);

  // Mixes every playing stream into frameCount stereo frames. The output
  // calls it; tests call it to move time on by exactly that much.
  void render(float* frames, int frameCount) override;

  // Frees every stream and closes the output (tests).
  void reset();

 private:
  struct Entry {
    std::unique_ptr<AudioStream> stream;
    std::vector<EffectHandle> effects;  // band i of the stream
  };
  // Lets the null output play the time that passed, then locks.
  std::unique_lock<std::mutex> lockAfterCatchUp();
  AudioStream* find(StreamHandle stream);
  bool findEffect(EffectHandle effect, AudioStream*& stream, int& band);

  const int outputRate_;
  std::unique_ptr<AudioOutput> output_;  // touched by the frame loop only
  SpectrumAnalyser analyser_;            // likewise
  std::mutex mutex_;                     // guards what follows
  std::map<StreamHandle, Entry> streams_;
  StreamHandle lastStream_ = 0;
  EffectHandle lastEffect_ = 0;
  OutputLimiter limiter_;
};

// The process-wide engine.
AudioEngine& audioEngine();

}  // namespace quib
