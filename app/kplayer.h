// The player: the window, the operator catalog, the loaded document, the
// presentation clock and the frame.
#pragma once
#include <functional>
#include <string>

#include "app/frame_services.h"
#include "app/player_clock.h"
#include "engine/catalog.h"
#include "engine/document.h"
#include "engine/services.h"
#include "platform/gl_framework.h"

namespace quib {

class KPlayer;

// The loader's progress: feeds the loading screen and restarts the clock.
class LoadingProgress : public ProgressService {
 public:
  explicit LoadingProgress(KPlayer& player) : player_(player) {}
  void setTotal(int total) override;
  void nodeAboutToExecute() override;
  void restartClock() override;
  bool stopRequested() override;  // SIGTERM or SIGINT arrived

 private:
  KPlayer& player_;
};

class KPlayer : public GLFramework {
 public:
  // Resets the time channels, builds the catalog with every operator
  // family bound, starts the clock and becomes the loader's progress.
  explicit KPlayer(FrameServices& frameServices);
  ~KPlayer() override;

  bool initialise() override { return true; }
  void frame() override;
  void resized() override;

  int load(const std::string& path);
  // Loads the document again in the same window and restarts the clock. A
  // file that no longer reads or parses leaves the playing document as it
  // is (false, with a log line).
  bool reload(const std::string& path);
  void restartClock() { clock.restart(); }
  float elapsed() { return clock.elapsed(); }
  void prepareFirstFrame();

  // Called with the frame's picture complete, just before it is shown
  // (and after the idle frame's clear, which is never shown).
  std::function<void()> beforeSwap;

  OperatorRegistry catalog;
  Document document;
  PlayerClock clock;
  float now = 0;
  int classCount = 0;
  int nodeCount = 0;

 private:
  void documentFrame();
  void idleFrame();

  FrameServices& services_;
  LoadingProgress progress_;
};

}  // namespace quib
