/*
 * Runs the player until one of these ends it: a quit, Escape, a stop signal, the frame limit or
 * the player's quit request. Each pass takes one pending window event, if there is one, tracks the
 * mouse for the touch step and dispatches the event. A frame is rendered only when the queue is
 * empty.
 */
#include "app/message_loop.h"

#include "app/kplayer.h"
#include "platform/events.h"
#include "platform/stop_signals.h"

namespace quib {

namespace {

void trackMouse(const WindowEvent& event, MouseState& mouse) {
  switch (event.kind) {
    case EventKind::MouseMove:
      mouse.x = event.x;
      mouse.y = event.y;
      break;
    case EventKind::LeftButtonDown: mouse.button = 1; break;
    case EventKind::LeftButtonUp: mouse.button = 0; break;
    default: break;
  }
}

bool endsTheLoop(const WindowEvent& event) {
  return event.kind == EventKind::Quit ||
         (event.kind == EventKind::Key && event.code == kEscapeKey);
}

}  // namespace

int runMessageLoop(KPlayer& player, FrameServices& services, const LoopSettings& settings) {
  MouseState mouse;
  int exitCode = 0;
  uint32_t framesRun = 0;
  // A zero frame limit ends before any frame runs.
  if (settings.frameLimit && *settings.frameLimit == 0) return 0;
  while (true) {
    // Checked on every pass, so a signal arriving during a burst of events still ends the loop.
    if (const int signal = stopSignal()) return 128 + signal;
    WindowEvent event;
    if (takeEvent(event)) {
      trackMouse(event, mouse);
      services.touchStep(mouse, settings.width, settings.height);
      // Each event overwrites the code: a key leaves its code and anything else leaves zero, so a
      // later quit returns 0.
      exitCode = event.kind == EventKind::Key ? event.code : 0;
      if (endsTheLoop(event)) break;
      dispatchEvent(event);
      continue;
    }
    player.frame();
    if (settings.afterFrame) settings.afterFrame();
    ++framesRun;
    if (settings.frameLimit && framesRun >= *settings.frameLimit) return 0;
    if (player.quitRequested) break;
  }
  return exitCode;
}

}  // namespace quib
