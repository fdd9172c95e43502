/*
 * Records frames and music into a video file. start opens the recorder and sets the clock that
 * progress rates count from. pictureDone adds the current framebuffer as a video frame. frameDone
 * adds that frame's stereo audio from the mixer and counts the frame. finish closes the file.
 * Progress goes to stderr at most every 250 ms and overwrites its own line with a carriage return.
 */
#include "app/record_session.h"

#include <cstdio>

#include "platform/framebuffer.h"

namespace quib {

namespace {
constexpr std::chrono::milliseconds kProgressInterval{250};

double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

RecordSession::RecordSession(std::string path, int width, int height, double frameStep,
                             std::optional<uint32_t> frames, MusicMixer mixer)
    : total_(frames), mixer_(std::move(mixer)) {
  settings_.path = std::move(path);
  settings_.width = width;
  settings_.height = height;
  settings_.frameStep = frameStep;
}

bool RecordSession::start() {
  std::string error;
  if (!recorder_.open(settings_, error)) {
    std::fprintf(stderr, "Cannot record to %s: %s\n", settings_.path.c_str(), error.c_str());
    return false;
  }
  started_ = lastShown_ = std::chrono::steady_clock::now();
  return true;
}

void RecordSession::pictureDone() {
  recorder_.addFrame(readFramebuffer(settings_.width, settings_.height));
}

void RecordSession::frameDone() {
  const int count = audioSamplesForFrame(frames_, settings_.frameStep, settings_.sampleRate);
  // Holds interleaved stereo, two floats per sample, cleared to silence so that with no mixer or
  // no samples the frame still records silence.
  samples_.assign(static_cast<size_t>(count) * 2, 0.0f);
  if (mixer_ && count > 0) mixer_(samples_.data(), count);
  recorder_.addAudio(samples_.data(), count);
  ++frames_;
  if (std::chrono::steady_clock::now() - lastShown_ >= kProgressInterval) showProgress(false);
}

void RecordSession::showProgress(bool last) {
  lastShown_ = std::chrono::steady_clock::now();
  const double elapsed = secondsSince(started_);
  const double fps = elapsed > 0 ? static_cast<double>(frames_) / elapsed : 0;
  if (total_) {
    // min keeps the frames left at zero or above after the total is passed. For example, frame 100
    // of 250 at 50 frames/s leaves 3 s.
    const double left = fps > 0 ? static_cast<double>(*total_ - std::min<int64_t>(frames_, *total_)) / fps : 0;
    std::fprintf(stderr, "\rRecording %s: frame %lld of %u, %.1f frames/s, %.0f s left   ",
                 settings_.path.c_str(), static_cast<long long>(frames_), *total_, fps, left);
  } else {
    std::fprintf(stderr, "\rRecording %s: frame %lld, %.1f frames/s   ", settings_.path.c_str(),
                 static_cast<long long>(frames_), fps);
  }
  // Only the final report ends with a newline, so later output starts on a fresh line.
  if (last) std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool RecordSession::finish() {
  // Shows the final count even when less than 250 ms have passed since the last report.
  showProgress(true);
  std::string error;
  if (!recorder_.finish(error)) {
    std::fprintf(stderr, "Recording %s failed: %s\n", settings_.path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace quib
