#include "platform/video.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/log.h"

namespace quib {

void preferOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

bool displayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

VideoSession::VideoSession() {
  ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!ok_) {
    log("Video initialisation failed: %s\n", SDL_GetError());
    return;
  }
  // The GL driver stays loaded until the process ends: otherwise it is
  // unloaded with the last window, and its own allocations, still live,
  // can no longer be told apart from ours by the leak checker.
  SDL_GL_LoadLibrary(nullptr);
}

VideoSession::~VideoSession() {
  if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace quib
