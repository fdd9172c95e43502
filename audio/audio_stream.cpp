/*
 * Plays one decoded music file as a stereo stream at the output rate, with optional resampling,
 * equaliser bands, a volume ramp and a ring of recent mono samples for the spectrum. mixInto pulls
 * frames through produce (straight from the decoder or through the resampler), filters and records
 * them, and adds them scaled into the mix. A block shorter than asked ends playback. Position
 * comes from counters that every seek resets: frames decoded and frames played since seekFrame_.
 */
#include "audio/audio_stream.h"

#include <algorithm>
#include <cmath>

namespace quib {

namespace {
constexpr int kDecodeBlockFrames = 1024;
}

std::unique_ptr<AudioStream> AudioStream::create(AudioBytes data, int outputRate, std::string& error) {
  auto decoder = MemoryDecoder::open(std::move(data), error);
  if (!decoder) return nullptr;
  std::unique_ptr<AudioStream> stream(new AudioStream(std::move(decoder), outputRate));
  // A resampler is made only when the file's rate differs from the output rate.
  if (stream->decoder_->sampleRate() != outputRate) {
    stream->resampler_ = std::make_unique<AudioResampler>(2, stream->decoder_->sampleRate(), outputRate);
    if (!stream->resampler_->valid()) {
      error = "cannot convert " + std::to_string(stream->decoder_->sampleRate()) + " Hz to the output rate";
      return nullptr;
    }
  }
  return stream;
}

AudioStream::AudioStream(std::unique_ptr<MemoryDecoder> decoder, int outputRate)
    : decoder_(std::move(decoder)), outputRate_(outputRate), decoded_(2 * kDecodeBlockFrames) {}

// A failed rewind leaves the stream as it was. Starting from stopped snaps the applied volume to
// the target, so no ramp starts from a stale value.
void AudioStream::play(bool fromStart) {
  if (fromStart && !seek(0)) return;
  if (!playing_) appliedVolume_ = volume_;
  playing_ = true;
}

void AudioStream::setVolume(float volume) {
  // NaN and infinity are ignored. While stopped, the applied volume follows at once, since there
  // is nothing to ramp.
  if (!std::isfinite(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!playing_) appliedVolume_ = volume_;
}

std::int64_t AudioStream::positionFrames() const {
  if (ended_) return seekFrame_ + decodedSinceSeek_;
  std::int64_t played = playedSinceSeek_;
  // Played frames are counted at the output rate and converted to the file's rate, e.g. 44100
  // played from a 48000 Hz file is 48000 file frames. Capping at the decoded count keeps frames
  // buffered in the resampler out of the position.
  if (resampler_) played = played * decoder_->sampleRate() / outputRate_;
  return seekFrame_ + std::min(played, decodedSinceSeek_);
}

bool AudioStream::seek(std::int64_t frame) {
  // A length of 0 is treated as unknown, so any frame from 0 up is accepted then.
  if (frame < 0 || (lengthFrames() > 0 && frame > lengthFrames())) return false;
  if (!decoder_->seek(frame)) return false;
  restartCounting(frame);
  return true;
}

// Also clears the resampler, filter histories and spectrum ring, so nothing from before the seek
// sounds or shows at the new position.
void AudioStream::restartCounting(std::int64_t frame) {
  seekFrame_ = frame;
  decodedSinceSeek_ = playedSinceSeek_ = 0;
  decoderDone_ = flushed_ = ended_ = false;
  if (resampler_) resampler_->clear();
  for (Band& b : bands_) b.filter.clearHistory();
  recent_.fill(0);
}

int AudioStream::addBand(const EqualiserBand& settings) {
  Band b;
  // The limited settings are stored, so band() reports what the filter really uses.
  b.settings = PeakingFilter::limited(settings, outputRate_);
  b.filter.configure(b.settings, outputRate_);
  bands_.push_back(b);
  return static_cast<int>(bands_.size()) - 1;
}

bool AudioStream::band(int index, EqualiserBand& out) const {
  if (index < 0 || index >= static_cast<int>(bands_.size())) return false;
  out = bands_[index].settings;
  return true;
}

bool AudioStream::setBand(int index, const EqualiserBand& settings) {
  if (index < 0 || index >= static_cast<int>(bands_.size())) return false;
  Band& b = bands_[index];
  b.settings = PeakingFilter::limited(settings, outputRate_);
  b.filter.configure(b.settings, outputRate_);
  return true;
}

void AudioStream::mixInto(float* mix, int frameCount) {
  if (!playing_ || frameCount <= 0) return;
  block_.resize(2 * static_cast<size_t>(frameCount));
  const int produced = produce(block_.data(), frameCount);
  playedSinceSeek_ += produced;
  if (produced < frameCount) {
    ended_ = true;
    playing_ = false;
  }
  for (Band& b : bands_) b.filter.process(block_.data(), produced);
  remember(block_.data(), produced);
  // The volume moves across the block so a change makes no click.
  const float from = appliedVolume_;
  // The change is spread over the whole requested block even when fewer frames come. From 0.2 to
  // 1.0 over 4 frames gives 0.4, 0.6, 0.8 and 1.0.
  const float step = (volume_ - from) / static_cast<float>(frameCount);
  for (int i = 0; i < produced; ++i) {
    const float v = from + step * static_cast<float>(i + 1);
    mix[2 * i] += block_[2 * i] * v;
    mix[2 * i + 1] += block_[2 * i + 1] * v;
  }
  appliedVolume_ = volume_;
}

int AudioStream::produce(float* stereo, int frameCount) {
  if (resampler_) return produceResampled(stereo, frameCount);
  const int got = decoder_->readStereo(stereo, frameCount);
  decodedSinceSeek_ += got;
  return got;
}

// Drains the resampler first. When it is empty, it decodes another 1024 frames; once the decoder
// is done, it flushes once, and an empty resampler after the flush ends the stream.
int AudioStream::produceResampled(float* stereo, int frameCount) {
  int produced = 0;
  while (produced < frameCount) {
    const int got = resampler_->get(stereo + 2 * produced, frameCount - produced);
    produced += got;
    if (got > 0) continue;
    if (flushed_) break;  // drained: the stream is over
    if (decoderDone_) {
      resampler_->flush();
      flushed_ = true;
      continue;
    }
    const int decoded = decoder_->readStereo(decoded_.data(), kDecodeBlockFrames);
    if (decoded <= 0) {
      decoderDone_ = true;
      continue;
    }
    decodedSinceSeek_ += decoded;
    resampler_->put(decoded_.data(), decoded);
  }
  return produced;
}

// Stores the average of left and right in a ring; recentSamples() reads it oldest first, starting
// at recentNext_.
void AudioStream::remember(const float* stereo, int frameCount) {
  for (int i = 0; i < frameCount; ++i) {
    recent_[recentNext_] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    recentNext_ = (recentNext_ + 1) % SpectrumAnalyser::kSamples;
  }
}

SpectrumAnalyser::Samples AudioStream::recentSamples() const {
  SpectrumAnalyser::Samples ordered;
  for (int i = 0; i < SpectrumAnalyser::kSamples; ++i)
    ordered[i] = recent_[(recentNext_ + i) % SpectrumAnalyser::kSamples];
  return ordered;
}

}  // namespace quib
