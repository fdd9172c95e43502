#include "app/entry.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/document_discovery.h"
#include "app/frame_capture.h"
#include "app/kplayer.h"
#include "app/loading_screen.h"
#include "app/message_loop.h"
#include "app/node_export.h"
#include "app/options.h"
#include "app/services_wiring.h"
#include "engine/log.h"
#include "engine/services.h"
#include "platform/video.h"
#include "script/script_host.h"

namespace quib {

namespace {

constexpr const char* kCaption = "PlayerQuib";

void logToStderr(const char* text) {
  std::fputs(text, stderr);
  const size_t length = std::strlen(text);
  if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
}

void loadWithLoadingScreen(KPlayer& player, const std::string& path) {
  LoadingScreen& screen = loadingScreen();
  screen.createFonts();
  screen.loading = true;
  player.load(path);
  screen.counter = 0;
  player.prepareFirstFrame();
  screen.loading = false;
}

int play(const Options& options, FrameServices& frameServices) {
  KPlayer player(frameServices);
  if (options.fixedStep) player.clock.setFixedStep(*options.fixedStep);
  FrameCapture capture(player, options.frames);
  if (!options.screenshot.empty()) player.beforeSwap = [&capture] { capture.onFrameComplete(); };
  if (!player.create(kCaption, static_cast<int>(options.posx), static_cast<int>(options.posy),
                     static_cast<int>(options.width), static_cast<int>(options.height), 32, 60,
                     options.fullscreen)) {
    return 0;
  }
  loadWithLoadingScreen(player, options.documentPath);
  const int exitCode = runMessageLoop(player, frameServices,
                                      {options.width, options.height, options.frames});
  if (!options.exports.empty()) exportNodes(player.document, options.exports);
  if (!options.screenshot.empty()) capture.write(options.screenshot);
  return exitCode;
}

}  // namespace

int runPlayer(int argc, const char* const* argv) {
  std::unique_ptr<FrameServices> frameServices = makeFrameServices();
  frameServices->clearTouchState();
  const std::string discovered = discoverDocument();
  const std::optional<Options> options = parseOptions(argc, argv, discovered);
  if (!options) return 0;
  if (options->log) setLogSink(logToStderr);
  services().port = static_cast<int>(options->port);
  if (options->scriptBudget) scriptHost().setBudget(ScriptBudget::fromMillions(*options->scriptBudget));
  if (!fileExists(options->documentPath)) {
    log("No document at %s.\n", options->documentPath.c_str());
    return 0;
  }
  if (options->headless) preferOffscreenVideo();
  VideoSession video;
  if (!video.ok()) return 0;
  const int exitCode = play(*options, *frameServices);
  loadingScreen().reset();
  return exitCode;
}

}  // namespace quib
