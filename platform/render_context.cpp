/*
 * Wraps one SDL GL context tied to its window. requestPixelFormat sets the attributes before the
 * window exists, the constructor creates the context, and makeCurrent, swapBuffers and release act
 * only while both window and context are set. Moves hand over both handles and leave the source
 * empty.
 */
#include "platform/render_context.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "engine/log.h"
#include "platform/gl.h"

namespace quib {

namespace {

bool drawsOffscreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") == 0;
}

}  // namespace

void KRenderContext::requestPixelFormat() {
  // Resetting first clears attributes left by earlier calls, so only the ones below apply.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

KRenderContext::KRenderContext(SDL_Window* window) : window_(window) {
  if (!window_) return;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    log("GL context creation failed: %s\n", SDL_GetError());
    // Clearing window_ leaves the object empty, so a later makeCurrent returns false.
    window_ = nullptr;
    return;
  }
  // Chosen once per context from the video driver's name.
  finishEachFrame_ = drawsOffscreen();
}

KRenderContext::KRenderContext(KRenderContext&& other) noexcept
    : window_(std::exchange(other.window_, nullptr)),
      context_(std::exchange(other.context_, nullptr)),
      finishEachFrame_(other.finishEachFrame_) {}

KRenderContext& KRenderContext::operator=(KRenderContext&& other) noexcept {
  if (this != &other) {
    release();
    window_ = std::exchange(other.window_, nullptr);
    context_ = std::exchange(other.context_, nullptr);
    finishEachFrame_ = other.finishEachFrame_;
  }
  return *this;
}

bool KRenderContext::makeCurrent() {
  if (!window_ || !context_) return false;
  return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void KRenderContext::release() {
  if (!window_ || !context_) return;
  // Unbinds first only when this context is current, so a context current elsewhere is left alone.
  if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  window_ = nullptr;
}

void KRenderContext::swapBuffers() {
  if (!window_ || !context_) return;
  SDL_GL_SwapWindow(window_);
  // Off screen, glFinish blocks until the frame is done, as the header explains.
  if (finishEachFrame_) glFinish();
}

}  // namespace quib
