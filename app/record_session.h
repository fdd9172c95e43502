// --record as the player runs it: every frame's picture goes to the
// recorder before the swap, the music of the same stretch of time after
// it, and a progress line on stderr is updated in place.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/recorder.h"

namespace quib {

// Mixes the next frameCount stereo frames of the music (interleaved).
using MusicMixer = std::function<void(float* samples, int frameCount)>;

class RecordSession {
 public:
  // frames: how many the run will have, when known.
  RecordSession(std::string path, int width, int height, double frameStep,
                std::optional<uint32_t> frames, MusicMixer mixer);

  // Opens the file; false with a message on stderr.
  bool start();
  void pictureDone();  // before the swap: the frame's picture
  void frameDone();    // after the frame: its music and the progress line
  // Closes the file; false with a message on stderr.
  bool finish();

 private:
  void showProgress(bool last);

  RecordSettings settings_;
  std::optional<uint32_t> total_;
  MusicMixer mixer_;
  VideoRecorder recorder_;
  std::vector<float> samples_;
  int64_t frames_ = 0;
  std::chrono::steady_clock::time_point started_, lastShown_;
};

}  // namespace quib
