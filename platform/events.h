// Window events as the message loop sees them, taken without waiting.
#pragma once
#include <cstdint>

namespace quib {

enum class EventKind {
  MouseMove,
  LeftButtonDown,
  LeftButtonUp,
  Key,     // code: the key code (27 for Escape)
  Resize,  // width, height: the new client size
  Close,   // the user asked to close the window
  Quit,    // code: the exit code posted with it
  Other,
};

struct WindowEvent {
  EventKind kind = EventKind::Other;
  uint32_t windowId = 0;
  int x = 0, y = 0;  // client pixels for mouse events
  int width = 0, height = 0;
  int code = 0;
};

constexpr int kEscapeKey = 27;

// Takes the next event from the queue; false when the queue is empty.
bool takeEvent(WindowEvent& event);

// The window procedure: hands resize and close to the window's framework.
void dispatchEvent(const WindowEvent& event);

// Puts an event into the queue as the system would (for tests and tools).
void injectEvent(const WindowEvent& event);

// Empties the queue.
void flushEvents();

}  // namespace quib
