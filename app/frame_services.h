// The per-frame seams to the script host, the host link and the touch
// gestures. The defaults do nothing beyond advancing the time channels, so
// the player runs before (and without) those subsystems; the real ones are
// wired in app/services_wiring.cpp.
#pragma once
#include <cstdint>
#include <string>

#include "link/touch.h"

namespace quib {

class FrameServices {
 public:
  virtual ~FrameServices() = default;

  // Start-up step 1 and the message loop's step for every event taken.
  virtual void clearTouchState() {}
  virtual void touchStep(const MouseState& mouse, uint32_t width, uint32_t height) {}

  // Frame steps 1, 4, 5 and 6.
  virtual void receiveHostMessages() {}
  virtual void publishTime(float now) {}
  virtual void runFrameScript(const std::string& script) {}
  // Synchronises the script globals and advances the time channels.
  virtual void syncScriptGlobals(float now);
};

}  // namespace quib
