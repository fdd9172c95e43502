/*
 * Runs the player process. runPlayer creates the frame services, discovers a default document and
 * parses the options. It then sets up logging, the port, the script budget and the memory limit,
 * checks the document, installs stop signals and opens the video session. play builds the player,
 * profiler, capture, optional recording and watch, creates the window and loads the document
 * behind the loading screen. It then runs the message loop, whose beforeSwap and afterFrame hooks
 * drive those helpers. After the loop it finishes the recording and writes the exports, the
 * screenshot and the profile, in that order.
 */
#include "app/entry.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/document_discovery.h"
#include "app/document_watch.h"
#include "app/frame_capture.h"
#include "app/kplayer.h"
#include "app/loading_screen.h"
#include "app/message_loop.h"
#include "app/node_export.h"
#include "app/options.h"
#include "app/profiler.h"
#include "app/record_session.h"
#include "app/services_wiring.h"
#include "engine/log.h"
#include "engine/memory_budget.h"
#include "engine/services.h"
#include "platform/stop_signals.h"
#include "platform/system_memory.h"
#include "platform/video.h"
#include "script/script_host.h"

namespace quib {

namespace {

constexpr const char* kCaption = "PlayerQuib";

void logToStderr(const char* text) {
  std::fputs(text, stderr);
  const size_t length = std::strlen(text);
  // Adds a newline only when the message lacks one, so each message ends its own line; an empty
  // message prints just a newline.
  if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
}

void loadWithLoadingScreen(KPlayer& player, const std::string& path) {
  LoadingScreen& screen = loadingScreen();
  screen.createFonts();
  screen.loading = true;
  player.load(path);
  // The counter restarts at zero while loading is still true, so anything counted during
  // prepareFirstFrame is shown from zero again.
  screen.counter = 0;
  player.prepareFirstFrame();
  screen.loading = false;
}

void limitMemory(const Options& options) {
  const int64_t machine = physicalMemoryBytes();
  if (options.memoryLimit) {
    // The option counts mebibytes: shifting by 20 in 64 bits multiplies by 1048576, so 512 gives
    // 536870912 bytes and the largest allowed value does not overflow.
    memoryBudget().setLimit(static_cast<int64_t>(*options.memoryLimit) << 20);
  } else if (machine > 0) {
    // Without the option the budget is half the physical memory; when that size is unknown (zero
    // or less) no limit is set.
    memoryBudget().setLimit(machine / 2);
  }
}

// Prints the profile table (and writes its JSON) when the player ends.
class ProfileSession {
 public:
  explicit ProfileSession(const Options& options) : options_(options) {
    if (options_.profile) services().profiler = &profiler_;
  }
  ~ProfileSession() {
    // Unregisters only if the service still points here, so a profiler registered later by other
    // code is left alone.
    if (services().profiler == &profiler_) services().profiler = nullptr;
  }
  NodeProfiler* profiler() { return options_.profile ? &profiler_ : nullptr; }
  void finish() {
    if (!options_.profile) return;
    const ProfileReport report = profiler_.report();
    printProfile(report, std::cerr);
    // The table is always printed when profiling; the JSON file is optional, and a failed write is
    // only reported, not returned.
    if (options_.profileFile.empty()) return;
    std::ofstream file(options_.profileFile);
    file << profileJson(report);
    if (!file) std::cerr << "Cannot write the profile to " << options_.profileFile << "\n";
  }

 private:
  const Options& options_;
  NodeProfiler profiler_;
};

// A recording renders offline: at the fixed step, 1/60 s unless given.
constexpr double kRecordingStep = 1.0 / 60;

int play(const Options& options, FrameServices& frameServices) {
  KPlayer player(frameServices);
  ProfileSession profile(options);
  std::optional<double> step = options.fixedStep;
  // A recording without --fixed-step uses 1/60 s, so *step is always set whenever the recording is
  // emplaced below.
  if (!options.record.empty() && !step) step = kRecordingStep;
  if (step) player.clock.setFixedStep(*step);
  FrameCapture capture(player, options.frames);
  std::optional<RecordSession> recording;
  if (!options.record.empty())
    recording.emplace(options.record, static_cast<int>(options.width), static_cast<int>(options.height),
                      *step, options.frames, recordingMusicMixer());
  // Runs just before each swap, and after the idle frame's clear: the capture reads the finished
  // picture first, then the recording takes it.
  player.beforeSwap = [&] {
    if (!options.screenshot.empty()) capture.onFrameComplete();
    if (recording) recording->pictureDone();
  };
  if (!player.create(kCaption, static_cast<int>(options.posx), static_cast<int>(options.posy),
                     static_cast<int>(options.width), static_cast<int>(options.height), 32, 60,
                     options.fullscreen)) {
    // A window that cannot be created ends the process with code 0.
    return 0;
  }
  if (recording && !recording->start()) return 1;
  NodeProfiler* profiler = profile.profiler();
  // Generators run when the first frame asks for them: the load a profile
  // reports lasts until the first frame is done.
  if (profiler) profiler->beginLoad();
  loadWithLoadingScreen(player, options.documentPath);
  bool firstFrameDone = false;

  std::optional<DocumentWatch> watch;
  if (options.watch) watch.emplace(options.documentPath);
  LoopSettings loop{options.width, options.height, options.frames, {}};
  loop.afterFrame = [&] {
    // The first afterFrame closes the load phase the profiler began; every later one counts as a
    // frame.
    if (profiler) firstFrameDone ? profiler->frameDone() : profiler->endLoad();
    firstFrameDone = true;
    // The watch is checked after the frame, so a reloaded document shows from the next frame; a
    // failed reload keeps the old one.
    if (watch && watch->changed()) player.reload(options.documentPath);
    if (recording) recording->frameDone();
  };
  int exitCode = runMessageLoop(player, frameServices, loop);
  // A recording that fails to finish replaces the loop's exit code with 1.
  if (recording && !recording->finish()) exitCode = 1;
  if (!options.exports.empty()) exportNodes(player.document, options.exports);
  if (!options.screenshot.empty()) capture.write(options.screenshot);
  profile.finish();
  return exitCode;
}

}  // namespace

int runPlayer(int argc, const char* const* argv) {
  std::unique_ptr<FrameServices> frameServices = makeFrameServices();
  frameServices->clearTouchState();
  // The default document is discovered before parsing, since it becomes -d's default value.
  const std::string discovered = discoverDocument();
  const std::optional<Options> options = parseOptions(argc, argv, discovered);
  if (!options) return 0;
  if (options->showHelp || options->showVersion) {
    // --help wins when both are given; the version text gets its own newline because the help text
    // already ends its lines.
    std::cout << (options->showHelp ? optionsHelp() : versionText() + "\n");
    return 0;
  }
  if (options->log) setLogSink(logToStderr);
  services().port = static_cast<int>(options->port);
  if (options->scriptBudget) scriptHost().setBudget(ScriptBudget::fromMillions(*options->scriptBudget));
  limitMemory(*options);
  if (!fileExists(options->documentPath)) {
    log("No document at %s.\n", options->documentPath.c_str());
    return 0;
  }
  installStopSignals();  // before the video library, which then keeps them
  if (options->headless) preferOffscreenVideo();
  VideoSession video;
  if (!video.ok()) return 0;
  const int exitCode = play(*options, *frameServices);
  // Runs after play has destroyed the player, so the next run starts with zeroed counters and no
  // fonts.
  loadingScreen().reset();
  return exitCode;
}

}  // namespace quib
