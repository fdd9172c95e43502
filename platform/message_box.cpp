/*
 * Logs every message, then shows it in an SDL message box unless the current video driver is the
 * offscreen one.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstring>

#include "engine/log.h"

namespace quib {

namespace {

// A null driver name, as before video is initialised, still counts as visible.
bool boxesVisible() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !(driver && std::strcmp(driver, "offscreen") == 0);
}

// Warning, and any value outside the enum, end up with the warning flag.
Uint32 flagsFor(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case MessageIcon::Warning: break;
  }
  return SDL_MESSAGEBOX_WARNING;
}

}  // namespace

void showMessage(const char* caption, const char* text, MessageIcon icon) {
  log("%s: %s\n", caption, text);
  if (boxesVisible()) SDL_ShowSimpleMessageBox(flagsFor(icon), caption, text, nullptr);
}

bool askYesNo(const char* caption, const char* text) {
  log("%s: %s\n", caption, text);
  if (!boxesVisible()) return false;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  const SDL_MessageBoxData box = {SDL_MESSAGEBOX_WARNING, nullptr, caption, text, 2, buttons,
                                  nullptr};
  int answer = 0;
  // False when the box cannot be shown. The button ids make Yes 1 and No 0, so any answer other
  // than 1, such as Escape, counts as No.
  if (SDL_ShowMessageBox(&box, &answer) != 0) return false;
  return answer == 1;
}

}  // namespace quib
