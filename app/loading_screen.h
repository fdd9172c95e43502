// The loading screen shown while the document's nodes execute for the
// first time: "Element: n/total" and a progress bar.
#pragma once
#include <memory>

#include "app/overlay_font.h"
#include "app/overlay_text.h"

namespace quib {

class GLFramework;

struct LoadingScreen {
  OverlayText large, small, medium;  // character heights 80, 28, 46
  bool loading = false;
  int counter = 0;
  int total = 0;

  // The three "Arial" bold fonts; needs the window's context current.
  void createFonts();
  // Deletes the fonts' lists; needs the same context current.
  void releaseFonts();

  // The fraction of the bar that is filled: counter / total, at most 1.
  float fraction() const;

  // Draws the screen into the back buffer (render) and shows it (draw).
  void render(int viewportWidth, int viewportHeight);
  void draw(GLFramework& window);

  void reset();

 private:
  std::unique_ptr<OverlayFont> fonts_[3];
};

// The process-wide loading-screen values.
LoadingScreen& loadingScreen();

}  // namespace quib
