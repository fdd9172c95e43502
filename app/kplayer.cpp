#include "app/kplayer.h"

#include <cstdlib>

#include "app/loading_screen.h"
#include "app/operators.h"
#include "engine/log.h"
#include "engine/time_channels.h"
#include "gpu/gpu_state.h"
#include "gpu/shader_program.h"
#include "gpu/shared_targets.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "platform/stop_signals.h"
#include "text/font3d.h"

namespace quib {

namespace {

// With nothing to show the frame only clears the back buffer; a short rest
// keeps that from spinning a processor core at full speed.
constexpr int kIdleRestMs = 10;

}  // namespace

void LoadingProgress::setTotal(int total) { loadingScreen().total = total; }

void LoadingProgress::nodeAboutToExecute() {
  LoadingScreen& screen = loadingScreen();
  if (!screen.loading) return;
  ++screen.counter;
  if (player_.hasWindow()) screen.draw(player_);
}

void LoadingProgress::restartClock() { player_.restartClock(); }

bool LoadingProgress::stopRequested() { return stopSignal() != 0; }

KPlayer::KPlayer(FrameServices& frameServices) : services_(frameServices), progress_(*this) {
  timeChannels().reset();
  catalog.build();
  registerAllOperators(catalog);
  classCount = catalog.classCount();
  services().progress = &progress_;
}

KPlayer::~KPlayer() {
  // Nodes and fonts own GL names: they go while the context is current.
  const bool current = renderContext.makeCurrent();
  document.clear();
  if (current) loadingScreen().releaseFonts();
  if (current) fontCache().reset();
  if (current) releaseFixedPrograms();
  if (current) releaseSharedTargets();
  if (services().progress == &progress_) services().progress = nullptr;
  release();
}

void KPlayer::resized() {
  if (height == 0) height = 1;
}

int KPlayer::load(const std::string& path) {
  nodeCount = loadDocument(path, catalog, document);
  return nodeCount;
}

bool KPlayer::reload(const std::string& path) {
  std::string error;
  std::optional<RawDocument> raw = readDocumentFile(path, catalog, error);
  if (!raw) {
    log("Reload refused, the last good document plays on: %s\n", error.c_str());
    return false;
  }
  document.clear();
  nodeCount = loadParsedDocument(std::move(*raw), catalog, document);
  restartClock();
  prepareFirstFrame();
  log("Reloaded %s: %d nodes.\n", path.c_str(), nodeCount);
  return true;
}

void KPlayer::prepareFirstFrame() {
  if (nodeCount == 0) return;  // a failed load runs nothing but the idle frame
  if (document.root) document.root->invalidate();
  now = elapsed();
  services_.publishTime(now);
  services_.runFrameScript(document.frameScript);
  services_.syncScriptGlobals(now);
}

void KPlayer::frame() {
  if (nodeCount != 0) {
    documentFrame();
  } else {
    idleFrame();
  }
}

// One frame: host messages, root invalidated, clock read, time published,
// frame script run, script globals synchronised, root evaluated, swap.
void KPlayer::documentFrame() {
  services_.receiveHostMessages();
  if (document.root) document.root->invalidate();
  now = elapsed();
  services_.publishTime(now);
  services_.runFrameScript(document.frameScript);
  services_.syncScriptGlobals(now);
  if (document.root) {
    // Nodes that make a new texture at every execution rewrite the last one.
    SpareTextureScope spares;
    document.root->update();
  }
  if (beforeSwap) beforeSwap();
  swapBuffers();
}

void KPlayer::idleFrame() {
  // The generator's classic range is 0 .. 32767, whatever RAND_MAX is here.
  const float r1 = static_cast<float>(std::rand() % 32768);
  const float r2 = static_cast<float>(std::rand() % 32768);
  const float r3 = static_cast<float>(std::rand() % 32768);
  glClearColor(r1 / 32767 * 0.1f, r2 / 32767 * 0.1f, r3 / 32767 * 0.1f, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (beforeSwap) beforeSwap();
  sleepMilliseconds(kIdleRestMs);
}

}  // namespace quib
