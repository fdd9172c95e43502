// --record: frames and music encoded into a video file while the player
// renders offline. Encoding runs on a worker thread of its own, so it
// overlaps the rendering of the next frames.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/framebuffer.h"

namespace quib {

struct RecordSettings {
  std::string path;       // the container follows the extension (.mp4, .mkv, .mov, ...)
  int width = 0, height = 0;
  double frameStep = 1.0 / 60;  // seconds per frame
  bool withAudio = true;        // a stereo track of the mixed music
  int sampleRate = 44100;
};

class VideoRecorder {
 public:
  VideoRecorder();
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  // Opens the file and the encoders (H.264 where this FFmpeg has one,
  // else MPEG-4; AAC for the music). False with the reason otherwise.
  bool open(const RecordSettings& settings, std::string& error);
  // One frame's picture, top row first, of the settings' size.
  void addFrame(RgbaImage image);
  // Interleaved stereo samples that belong to the frames added so far.
  void addAudio(const float* samples, int frameCount);
  // Encodes what is queued, flushes the encoders and closes the file.
  bool finish(std::string& error);

  const std::string& videoCodecName() const;
  int64_t framesEncoded() const;

 private:
  struct Encoder;
  struct Job {
    RgbaImage image;           // a picture, or
    std::vector<float> audio;  // samples, or
    bool end = false;          // no more work
  };
  void push(Job job);
  void work();

  std::unique_ptr<Encoder> encoder_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  int queuedFrames_ = 0;
  bool open_ = false;
};

// Samples of the music for frame n (0-based) at the step and rate given:
// whole samples, spread so that their sum never drifts from the frames' time.
int audioSamplesForFrame(int64_t frame, double frameStep, int sampleRate);

}  // namespace quib
