// The window framework: one window with its GL context, the display mode
// for full screen, and the routing of window events to the object.
#pragma once
#include <cstdint>
#include <string>

#include "platform/render_context.h"

struct SDL_Window;

namespace quib {

class GLFramework {
 public:
  GLFramework() = default;
  virtual ~GLFramework() { release(); }
  GLFramework(const GLFramework&) = delete;
  GLFramework& operator=(const GLFramework&) = delete;

  virtual bool initialise() = 0;
  virtual void frame() = 0;
  virtual void resized() = 0;

  // Opens the window (windowed or full screen) with its context current.
  // On failure shows why in a message box, undoes everything and returns
  // false.
  bool create(const std::string& title, int x, int y, int width, int height, int bitsPerPixel,
              int refreshRate, bool fullscreen);
  void release();

  void swapBuffers() { renderContext.swapBuffers(); }
  bool hasWindow() const { return window != nullptr; }
  uint32_t windowId() const;
  // The drawable size in pixels, straight from the system.
  void drawableSize(int& w, int& h) const;

  // The window procedure's part: a new client size, a close request.
  void onSize(int newWidth, int newHeight);
  void onClose();

  bool fullscreen = false;
  bool quitRequested = false;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t bitsPerPixel = 0;
  SDL_Window* window = nullptr;
  KRenderContext renderContext;

 private:
  bool enterFullscreenMode(int refreshRate);
  bool openWindow(const std::string& title);
};

// The window map: the framework that owns a window, or null.
GLFramework* frameworkForWindow(uint32_t windowId);

}  // namespace quib
