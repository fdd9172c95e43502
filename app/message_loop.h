// The message loop: window events without waiting, a frame whenever the
// queue is empty.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "app/frame_services.h"

namespace quib {

class KPlayer;

struct LoopSettings {
  uint32_t width = 0;   // the requested client size, handed to the touch step
  uint32_t height = 0;
  std::optional<uint32_t> frameLimit;  // end (exit code 0) after this many frames
  std::function<void()> afterFrame;    // called after every frame, shown or idle
};

// Returns the exit code: 27 for Escape, 0 for a closed window or a reached
// frame limit, 128 + the signal's number when SIGTERM or SIGINT ended it
// (looked at before each frame).
int runMessageLoop(KPlayer& player, FrameServices& services, const LoopSettings& settings);

}  // namespace quib
