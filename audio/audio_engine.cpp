/*
 * Keeps a table of AudioStreams under increasing handles and mixes every playing one into stereo
 * floats for the output. Every control call first lets the output catch up, then takes the same
 * mutex that render() holds, so the frame loop's changes land between output blocks. Equaliser
 * effects are per-stream bands, named by handles from a second counter and found by a linear scan.
 * Decoder setup and the destruction of streams happen outside the lock, so render() never waits on
 * them.
 */
#include "audio/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_stream.h"

namespace quib {

AudioEngine::AudioEngine(int outputRate) : outputRate_(outputRate), limiter_(outputRate) {}

// output_ is declared before streams_, so it would be destroyed after them; closing it first stops
// rendering before the table goes away.
AudioEngine::~AudioEngine() { shutdown(); }

// Only the first call opens an output; a null output opened earlier also stays.
void AudioEngine::initialise() {
  if (!output_) output_ = openAudioOutput(*this, outputRate_);
}

void AudioEngine::initialiseWithoutDevice(AudioClock clock) {
  if (!output_) output_ = openNullAudioOutput(*this, outputRate_, std::move(clock));
}

void AudioEngine::shutdown() { output_.reset(); }

bool AudioEngine::hasDevice() const { return output_ && output_->hasDevice(); }

std::unique_lock<std::mutex> AudioEngine::lockAfterCatchUp() {
  if (output_) output_->catchUp();
  return std::unique_lock(mutex_);
}

AudioStream* AudioEngine::find(StreamHandle stream) {
  const auto it = streams_.find(stream);
  return it == streams_.end() ? nullptr : it->second.stream.get();
}

// effects[i] names band i of its stream because addEqualiser appends both together. Handle 0 is
// never issued, since the counter is incremented before use.
bool AudioEngine::findEffect(EffectHandle effect, AudioStream*& stream, int& band) {
  if (effect == 0) return false;
  for (auto& [handle, entry] : streams_) {
    const auto it = std::find(entry.effects.begin(), entry.effects.end(), effect);
    if (it == entry.effects.end()) continue;
    stream = entry.stream.get();
    band = static_cast<int>(it - entry.effects.begin());
    return true;
  }
  return false;
}

StreamHandle AudioEngine::createStream(AudioBytes data, std::string& error) {
  // Opening may scan the whole file: do it before taking the lock.
  auto stream = AudioStream::create(std::move(data), outputRate_, error);
  if (!stream) return 0;
  auto lock = lockAfterCatchUp();
  // The counter is incremented before use, so the first handle is 1 and 0 can signal failure.
  const StreamHandle handle = ++lastStream_;
  streams_[handle].stream = std::move(stream);
  return handle;
}

bool AudioEngine::freeStream(StreamHandle stream) {
  std::unique_ptr<AudioStream> doomed;  // destroyed after the lock is released
  auto lock = lockAfterCatchUp();
  const auto it = streams_.find(stream);
  if (it == streams_.end()) return false;
  doomed = std::move(it->second.stream);
  streams_.erase(it);
  return true;
}

bool AudioEngine::play(StreamHandle stream, bool fromStart) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  if (!s) return false;
  s->play(fromStart);
  // Reports active() rather than true, because play() does nothing when rewinding to the start
  // fails.
  return s->active();
}

bool AudioEngine::stop(StreamHandle stream) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  if (s) s->stop();
  return s != nullptr;
}

bool AudioEngine::isActive(StreamHandle stream) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  return s && s->active();
}

bool AudioEngine::setVolume(StreamHandle stream, float volume) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  if (s) s->setVolume(volume);
  return s != nullptr;
}

std::uint64_t AudioEngine::position(StreamHandle stream) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  if (!s) return 0;
  std::int64_t frames = s->positionFrames();
  // A header may promise fewer frames than the data holds.
  if (s->lengthFrames() > 0) frames = std::min(frames, s->lengthFrames());
  // Frames times bytesPerFrame: with 4 bytes per frame, frame 1000 is byte 4000.
  return static_cast<std::uint64_t>(frames) * s->bytesPerFrame();
}

std::uint64_t AudioEngine::length(StreamHandle stream) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  return s ? static_cast<std::uint64_t>(s->lengthFrames()) * s->bytesPerFrame() : 0;
}

bool AudioEngine::setPosition(StreamHandle stream, std::uint64_t bytes) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  if (!s) return false;
  // Rounds down to a whole frame, e.g. 4003 bytes at 4 bytes per frame is frame 1000. Seeking to
  // exactly the length is allowed.
  const std::uint64_t frame = bytes / static_cast<std::uint64_t>(s->bytesPerFrame());
  if (frame > static_cast<std::uint64_t>(s->lengthFrames())) return false;
  return s->seek(static_cast<std::int64_t>(frame));
}

double AudioEngine::bytesToSeconds(StreamHandle stream, std::int64_t bytes) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  if (!s) return 0;
  // Bytes divided by rate times bytesPerFrame: 176400 bytes at 44100 Hz and 4 bytes per frame is 1
  // second.
  return static_cast<double>(bytes) / (static_cast<double>(s->sampleRate()) * s->bytesPerFrame());
}

std::int64_t AudioEngine::secondsToBytes(StreamHandle stream, double seconds) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = find(stream);
  if (!s || !std::isfinite(seconds)) return 0;
  // Far beyond any stream, yet safe to add to a position.
  const double frames = std::clamp(std::trunc(seconds * s->sampleRate()), -1e15, 1e15);
  return static_cast<std::int64_t>(frames) * s->bytesPerFrame();
}

EffectHandle AudioEngine::addEqualiser(StreamHandle stream, const EqualiserBand& band) {
  auto lock = lockAfterCatchUp();
  const auto it = streams_.find(stream);
  if (it == streams_.end()) return 0;
  it->second.stream->addBand(band);
  const EffectHandle handle = ++lastEffect_;
  it->second.effects.push_back(handle);
  return handle;
}

bool AudioEngine::equaliser(EffectHandle effect, EqualiserBand& band) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = nullptr;
  int index = 0;
  // Fails for an unknown handle or for a band index the stream does not have.
  return findEffect(effect, s, index) && s->band(index, band);
}

bool AudioEngine::setEqualiser(EffectHandle effect, const EqualiserBand& band) {
  auto lock = lockAfterCatchUp();
  AudioStream* s = nullptr;
  int index = 0;
  return findEffect(effect, s, index) && s->setBand(index, band);
}

// Samples are copied under the lock and analysed after it is released, so render() is not held up
// by the transform.
bool AudioEngine::spectrum(StreamHandle stream, SpectrumAnalyser::Magnitudes& magnitudes) {
  SpectrumAnalyser::Samples samples{};
  {
    auto lock = lockAfterCatchUp();
    AudioStream* s = find(stream);
    if (!s) return false;
    if (s->active()) samples = s->recentSamples();
  }
  magnitudes = analyser_.analyse(samples);
  return true;
}

void AudioEngine::render(float* frames, int frameCount) {
  // Clears the buffer first so each stream adds into silence; a negative count clears nothing.
  std::fill(frames, frames + 2 * static_cast<size_t>(std::max(frameCount, 0)), 0.0f);
  std::lock_guard lock(mutex_);
  for (auto& [handle, entry] : streams_) entry.stream->mixInto(frames, frameCount);
  // Runs after every stream has been summed, so the limiter sees the whole mix.
  limiter_.process(frames, frameCount);
}

// The output is closed before anything else. Streams are swapped out under the lock and destroyed
// after it is released, since doomed outlives lock.
void AudioEngine::reset() {
  shutdown();
  std::map<StreamHandle, Entry> doomed;
  std::lock_guard lock(mutex_);
  doomed.swap(streams_);
  limiter_.reset();
}

// Created on first use and destroyed at process exit.
AudioEngine& audioEngine() {
  static AudioEngine engine;
  return engine;
}

}  // namespace quib
