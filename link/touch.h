// Touch messages built from the mouse: the message loop hands the mouse
// state to touchStep for every event it takes, and a held button becomes a
// Tap, then (after moving more than 50 touch units) a Drag, handed to the
// scripts as if a touch controller had sent it.
#pragma once
#include <cstdint>
#include <string>

namespace quib {

// The last mouse position (client pixels) and left-button state.
struct MouseState {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t button = 0;  // 1 while the left button is held
};

struct TouchGesture {
  enum State { kIdle = 0, kTouching = 1, kDragging = 2 };

  int state = kIdle;
  int32_t startX = 0;  // the press point, in touch units
  int32_t startY = 0;

  // Advances the gesture and returns the message to hand over (empty for
  // none). width and height are the requested window size; touch units run
  // from 0 to 4096 across it.
  std::string step(const MouseState& mouse, uint32_t width, uint32_t height);

  void reset() { *this = TouchGesture{}; }
};

// Client pixels to touch units, truncated towards zero; 0 for a zero size.
int32_t toTouchUnits(int32_t pixels, uint32_t size);

TouchGesture& touchGesture();

// The message loop's step: advances the process-wide gesture and hands its
// message to the scripts' add_msg.
void touchStep(const MouseState& mouse, uint32_t width, uint32_t height);

}  // namespace quib
