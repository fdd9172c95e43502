/*
 * Turns mouse samples into touch-controller messages with a three-state machine kept in the
 * process-wide TouchGesture. Coordinates are scaled to 0..4096 touch units before any comparison.
 * touchStep hands each nonempty message to the scripts.
 */
#include "link/touch.h"

#include <cmath>
#include <cstdio>

#include "script/script_globals.h"

namespace quib {

namespace {

// The distance is measured in touch units, not in pixels.
constexpr double kDragDistance = 50;

std::string tapMessage(bool down, int32_t x, int32_t y) {
  char text[256];
  std::snprintf(text, sizeof text,
                "DEST[0201]SRC[0903]MSG[REQ_TOUCH_ACTION]PARAM[MODE[TAP]F0[%s]F0X[%d]F0Y[%d]]*",
                down ? "1" : "0", x, y);
  return text;
}

std::string dragMessage(bool down, int32_t x, int32_t y, int32_t startX, int32_t startY) {
  char text[256];
  std::snprintf(text, sizeof text,
                "DEST[0201]SRC[0903]MSG[REQ_TOUCH_ACTION]PARAM[MODE[DRAG]F0[%s]F0X[%d]F0Y[%d]"
                "SX[%d]SY[%d]]*",
                down ? "1" : "0", x, y, startX, startY);
  return text;
}

}  // namespace

// A 64-bit product keeps large pixel values from overflowing. For example, 640 pixels across a
// 1280-wide window gives 640*4096/1280 = 2048.
int32_t toTouchUnits(int32_t pixels, uint32_t size) {
  if (size == 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(pixels) * 4096 / static_cast<int64_t>(size));
}

std::string TouchGesture::step(const MouseState& mouse, uint32_t width, uint32_t height) {
  bool down = mouse.button != 0;
  int32_t x = toTouchUnits(mouse.x, width);
  int32_t y = toTouchUnits(mouse.y, height);
  switch (state) {
    case kIdle:
      // A release while idle sends nothing.
      if (!down) return {};
      state = kTouching;
      startX = x;
      startY = y;
      return tapMessage(true, x, y);
    case kTouching:
      if (!down) {
        state = kIdle;
        return tapMessage(false, x, y);
      } else {
        // This is the straight-line distance from the press point. A move of 30 by 40 is exactly
        // 50 and stays a Tap; only a longer one starts dragging.
        double dx = static_cast<double>(startX) - x;
        double dy = static_cast<double>(startY) - y;
        if (std::sqrt(dx * dx + dy * dy) > kDragDistance) state = kDragging;
        // The sample that crosses the threshold still sends a Tap; the samples after it send Drag.
        return tapMessage(true, x, y);
      }
    case kDragging:
      // A release while dragging sends a final Drag with F0[0] and returns to idle.
      if (!down) state = kIdle;
      return dragMessage(down, x, y, startX, startY);
    default:
      // state is a plain int, so any value outside the three states sends nothing.
      return {};
  }
}

TouchGesture& touchGesture() {
  static TouchGesture gesture;
  return gesture;
}

void touchStep(const MouseState& mouse, uint32_t width, uint32_t height) {
  std::string message = touchGesture().step(mouse, width, height);
  if (!message.empty()) deliverMessage(message);
}

}  // namespace quib
