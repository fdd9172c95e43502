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

  // The touch gesture is cleared once at start-up, before the options are
  // read; touchStep runs in the message loop for every event taken.
  virtual void clearTouchState() {}
  virtual void touchStep(const MouseState& mouse, uint32_t width, uint32_t height) {}

  // Each document frame calls these in this order: the host's messages,
  // then (after the root is invalidated and the clock read) the time, the
  // frame script and the globals; then the root is evaluated and drawn.
  virtual void receiveHostMessages() {}
  virtual void publishTime(float now) {}
  virtual void runFrameScript(const std::string& script) {}
  // Synchronises the script globals and advances the time channels.
  virtual void syncScriptGlobals(float now);
};

}  // namespace quib
