// One music stream: a file held in memory, decoded as it plays, brought to
// the output rate, equalised and mixed at its volume. Not thread-safe: the
// engine calls it under its lock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_resampler.h"
#include "audio/memory_decoder.h"
#include "audio/peaking_filter.h"
#include "audio/fft_analyser.h"

namespace quib {

class AudioStream {
 public:
  static std::unique_ptr<AudioStream> create(AudioBytes data, int outputRate, std::string& error);

  void play(bool fromStart);
  void stop() { playing_ = false; }
  bool active() const { return playing_; }
  void setVolume(float volume);

  // Positions count frames of the file's own rate; a byte of the stream's
  // 16-bit format is bytesPerFrame() of them.
  std::int64_t positionFrames() const;
  std::int64_t lengthFrames() const { return decoder_->frames(); }
  int bytesPerFrame() const { return 2 * decoder_->channels(); }
  int sampleRate() const { return decoder_->sampleRate(); }
  bool seek(std::int64_t frame);

  // Equaliser bands, numbered from 0 in the order they were added.
  int addBand(const EqualiserBand& band);
  bool band(int index, EqualiserBand& out) const;
  bool setBand(int index, const EqualiserBand& band);

  // Adds frameCount stereo frames of its sound into mix; a stream that runs
  // out stops by itself.
  void mixInto(float* mix, int frameCount);
  // The last 256 samples it played, mono, oldest first.
  SpectrumAnalyser::Samples recentSamples() const;

 private:
  AudioStream(std::unique_ptr<MemoryDecoder> decoder, int outputRate);
  int produce(float* stereo, int frameCount);
  int produceResampled(float* stereo, int frameCount);
  void remember(const float* stereo, int frameCount);
  void restartCounting(std::int64_t frame);

  struct Band {
    EqualiserBand settings;
    PeakingFilter filter;
  };

  std::unique_ptr<MemoryDecoder> decoder_;
  std::unique_ptr<AudioResampler> resampler_;  // null when the rates match
  int outputRate_;
  bool playing_ = false;
  float volume_ = 1;
  float appliedVolume_ = 1;  // ramps towards volume_ over one block
  std::vector<Band> bands_;

  std::int64_t seekFrame_ = 0;        // where counting restarted
  std::int64_t decodedSinceSeek_ = 0; // file frames decoded since then
  std::int64_t playedSinceSeek_ = 0;  // output frames mixed since then
  bool decoderDone_ = false;
  bool flushed_ = false;
  bool ended_ = false;

  std::vector<float> block_;    // this block's frames before mixing
  std::vector<float> decoded_;  // decoded frames on their way to the resampler
  SpectrumAnalyser::Samples recent_{};
  int recentNext_ = 0;
};

}  // namespace quib
