/*
 * Opens and tears down one SDL window with its GL context, and keeps a process-wide map from SDL
 * window id to the owning GLFramework so that event code can find the object through
 * frameworkForWindow. create runs its steps in a fixed order: record the requested geometry, check
 * the full-screen mode or fall back to a window, open the window hidden, create the context and
 * make it current, show the window, read back the real client size, then call the subclass's
 * resized and initialise. Any failure after the window exists calls release and shows a message.
 * The object joins the map only after initialise succeeds, and release takes it out again.
 */
#include "platform/gl_framework.h"

#include <SDL.h>

#include <map>

#include "platform/message_box.h"

namespace quib {

namespace {

// Keyed by SDL window id. The entries are raw pointers, so release must erase its entry before the
// object goes away.
std::map<uint32_t, GLFramework*>& windowMap() {
  static std::map<uint32_t, GLFramework*> map;
  return map;
}

// The display offers width x height; a refresh rate of 0 means unknown.
bool displayOffersMode(int width, int height, int refreshRate) {
  // Only display 0 is examined.
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    // A mode whose rate is unknown (0) matches any requested rate. With 60 requested, a 75 Hz mode
    // is rejected and a mode reporting 0 is accepted.
    const bool rateOk = mode.refresh_rate == refreshRate || mode.refresh_rate == 0;
    if (mode.w == width && mode.h == height && rateOk) return true;
  }
  return false;
}

}  // namespace

GLFramework* frameworkForWindow(uint32_t windowId) {
  auto found = windowMap().find(windowId);
  return found == windowMap().end() ? nullptr : found->second;
}

uint32_t GLFramework::windowId() const { return window ? SDL_GetWindowID(window) : 0; }

void GLFramework::drawableSize(int& w, int& h) const {
  w = h = 0;
  if (window) SDL_GL_GetDrawableSize(window, &w, &h);
}

bool GLFramework::enterFullscreenMode(int refreshRate) {
  if (displayOffersMode(width, height, refreshRate)) return true;
  // On "Yes" the framework falls back to a window. Headless runs answer No, so create then fails.
  if (askYesNo("VazezeVuve",
               "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed "
               "Mode Instead?")) {
    fullscreen = false;
    return true;
  }
  showMessage("ERROR", "Program Will Now Close.", MessageIcon::Error);
  return false;
}

bool GLFramework::openWindow(const std::string& title) {
  KRenderContext::requestPixelFormat();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  flags |= fullscreen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE;
  window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
  if (!window) return false;
  if (fullscreen) {
    // The full-screen mode is set to width x height at 60 Hz; the result of
    // SDL_SetWindowDisplayMode is not checked.
    SDL_DisplayMode mode = {SDL_PIXELFORMAT_RGB888, width, height, 60, nullptr};
    SDL_SetWindowDisplayMode(window, &mode);
    return true;
  }
  // The requested position is the outer frame's; the system places the
  // client area, so move it in by the frame's size.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
    // With a requested (100, 50), a left border of 4 and a top border of 30, the window moves to
    // (104, 80).
    SDL_SetWindowPosition(window, x + left, y + top);
  }
  return true;
}

bool GLFramework::create(const std::string& title, int x0, int y0, int w, int h, int bpp,
                         int refreshRate, bool wantFullscreen) {
  x = x0;
  y = y0;
  width = w;
  height = h;
  bitsPerPixel = bpp;
  fullscreen = wantFullscreen;
  // Fails before any window exists when the mode is not offered and the user declines the window.
  if (fullscreen && !enterFullscreenMode(refreshRate)) return false;
  if (!openWindow(title)) {
    release();
    showMessage("ERROR", "Window Creation Error.", MessageIcon::Warning);
    return false;
  }
  // Move-assigns the new context; the old, empty one is released first.
  renderContext = KRenderContext(window);
  if (!renderContext.makeCurrent()) {
    release();
    showMessage("ERROR", "Can't Activate The GL Rendering Context.", MessageIcon::Warning);
    return false;
  }
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_DisableScreenSaver();
  // The size the system actually gave replaces the requested one before resized() sees it.
  int clientWidth = 0, clientHeight = 0;
  SDL_GetWindowSize(window, &clientWidth, &clientHeight);
  width = clientWidth;
  height = clientHeight;
  resized();
  if (!initialise()) {
    release();
    showMessage("ERROR", "Initialization Failed.", MessageIcon::Warning);
    return false;
  }
  // Registered only after initialise succeeded, so events never reach a framework that is half
  // built.
  windowMap()[windowId()] = this;
  return true;
}

void GLFramework::release() {
  if (fullscreen) SDL_ShowCursor(SDL_ENABLE);
  if (window) windowMap().erase(windowId());
  // The context goes before its window, because releasing it needs the window to unbind it.
  renderContext.release();
  if (window) {
    SDL_DestroyWindow(window);  // leaving full screen restores the display mode
    window = nullptr;
  }
  fullscreen = false;
}

void GLFramework::onSize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  resized();
}

// Sets the flag and also pushes an SDL_QUIT event, so an event loop waiting for events wakes and
// sees the request.
void GLFramework::onClose() {
  quitRequested = true;
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace quib
