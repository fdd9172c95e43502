/*
 * Translates SDL events into WindowEvent values and back. takeEvent polls one SDL event and
 * converts it with fromSystem, which passes window events on to fromWindowEvent; any type it does
 * not handle stays EventKind::Other. dispatchEvent finds the framework that owns the window and
 * forwards only resize and close to it. injectEvent converts with toSystem and pushes onto SDL's
 * queue, so an injected event comes back out of takeEvent.
 */
#include "platform/events.h"

#include <SDL.h>

#include "platform/gl_framework.h"

namespace quib {

namespace {

// Mouse positions travel as signed 16-bit words, as the system's messages
// carry them; positions left of or above the window stay negative.
int mouseWord(int value) { return static_cast<int16_t>(value); }

WindowEvent fromWindowEvent(const SDL_WindowEvent& e) {
  WindowEvent event;
  event.windowId = e.windowID;
  // Only size changes and close requests get a kind; other window events stay Other but still
  // carry the window id.
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      event.kind = EventKind::Resize;
      event.width = e.data1;
      event.height = e.data2;
      break;
    case SDL_WINDOWEVENT_CLOSE: event.kind = EventKind::Close; break;
    default: break;
  }
  return event;
}

WindowEvent fromSystem(const SDL_Event& e) {
  WindowEvent event;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      event.kind = EventKind::MouseMove;
      event.windowId = e.motion.windowID;
      event.x = mouseWord(e.motion.x);
      event.y = mouseWord(e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.windowId = e.button.windowID;
      event.x = mouseWord(e.button.x);
      event.y = mouseWord(e.button.y);
      // Any other button leaves the kind as Other, with the position and window still filled in.
      if (e.button.button == SDL_BUTTON_LEFT) {
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::LeftButtonDown
                                                   : EventKind::LeftButtonUp;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key down and key up both become Key, so the kind does not tell a press from a release.
      // SDL's key code passes through unchanged.
      event.kind = EventKind::Key;
      event.windowId = e.key.windowID;
      event.code = e.key.keysym.sym;
      break;
    case SDL_WINDOWEVENT: return fromWindowEvent(e.window);
    case SDL_QUIT: event.kind = EventKind::Quit; break;
    default: break;
  }
  return event;
}

SDL_Event toSystem(const WindowEvent& event) {
  SDL_Event e = {};
  switch (event.kind) {
    case EventKind::MouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = event.windowId;
      e.motion.x = event.x;
      e.motion.y = event.y;
      break;
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonUp:
      e.type = event.kind == EventKind::LeftButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = event.windowId;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = event.x;
      e.button.y = event.y;
      break;
    case EventKind::Key:
      // Every Key goes back into the queue as a press.
      e.type = SDL_KEYDOWN;
      e.key.windowID = event.windowId;
      e.key.keysym.sym = event.code;
      break;
    case EventKind::Resize:
    case EventKind::Close:
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = event.windowId;
      e.window.event =
          event.kind == EventKind::Resize ? SDL_WINDOWEVENT_SIZE_CHANGED : SDL_WINDOWEVENT_CLOSE;
      // Close also copies width and height, which fromWindowEvent ignores for a close.
      e.window.data1 = event.width;
      e.window.data2 = event.height;
      break;
    case EventKind::Quit: e.type = SDL_QUIT; break;
    // This comes back out as Other, since fromSystem has no case for SDL_USEREVENT.
    case EventKind::Other: e.type = SDL_USEREVENT; break;
  }
  return e;
}

}  // namespace

bool takeEvent(WindowEvent& event) {
  SDL_Event e;
  if (!SDL_PollEvent(&e)) return false;
  event = fromSystem(e);
  return true;
}

void dispatchEvent(const WindowEvent& event) {
  GLFramework* framework = frameworkForWindow(event.windowId);
  // Events for windows with no framework are dropped.
  if (!framework) return;
  if (event.kind == EventKind::Resize) framework->onSize(event.width, event.height);
  if (event.kind == EventKind::Close) framework->onClose();
}

void injectEvent(const WindowEvent& event) {
  SDL_Event e = toSystem(event);
  SDL_PushEvent(&e);
}

// Discards every event type SDL can queue.
void flushEvents() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

}  // namespace quib
