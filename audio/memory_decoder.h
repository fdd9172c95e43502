// Decodes a music file held in memory (WAV, FLAC, Ogg Vorbis, MP3 and the
// other formats libsndfile reads) into stereo float frames.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quib {

using AudioBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class MemoryDecoder {
 public:
  // Opens the data; on failure returns null and puts the reason in error.
  static std::unique_ptr<MemoryDecoder> open(AudioBytes data, std::string& error);
  ~MemoryDecoder();
  MemoryDecoder(const MemoryDecoder&) = delete;
  MemoryDecoder& operator=(const MemoryDecoder&) = delete;

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }  // of the file, before the stereo mix
  std::int64_t frames() const { return frames_; }

  // Reads up to frameCount frames as interleaved stereo: a mono file is
  // doubled, files with more channels keep their first two. Returns the
  // frames read; 0 at the end or on a decoding error.
  int readStereo(float* stereo, int frameCount);
  // Moves to a frame from the start; false if the decoder cannot.
  bool seek(std::int64_t frame);

 private:
  struct Impl;
  explicit MemoryDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::int64_t frames_ = 0;
  std::vector<float> interleaved_;
};

// True when this libsndfile reads the major format (an SF_FORMAT_* value).
bool decoderReadsFormat(int majorFormat);

}  // namespace quib
