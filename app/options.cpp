#include "app/options.h"

#include <tclap/CmdLine.h>

#include <cmath>

namespace quib {

namespace {

constexpr long long kMaxScriptBudget = 1'000'000;  // a million million instructions

std::optional<NodeExport> parseExport(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) return std::nullopt;
  return NodeExport{text.substr(0, equals), text.substr(equals + 1)};
}

// The short options (-d, -w, -h, -x, -y, -p, -f) in this order and with
// these help texts, as hosts and launch scripts know them; the long-only
// additions follow.
struct OriginalArgs {
  TCLAP::ValueArg<std::string> demofile;
  TCLAP::ValueArg<uint32_t> width, height, posx, posy, port;
  TCLAP::SwitchArg fullscreen;

  explicit OriginalArgs(const std::string& defaultDocument)
      : demofile("d", "demofile", "zeder", false, defaultDocument, "demofile.vud"),
        width("w", "width", "", false, 720, "Width in pixel."),
        height("h", "height", "", false, 480, "Height in pixel."),
        posx("x", "posx", "", false, 0, "X screen position in pixel."),
        posy("y", "posy", "", false, 0, "Y screen position in pixel."),
        port("p", "port", "", false, 4050, "ostrel port."),
        fullscreen("f", "fullscreen", "Start fullscreen.", false) {}

  void addTo(TCLAP::CmdLine& line) {
    line.add(demofile);
    line.add(width);
    line.add(height);
    line.add(posx);
    line.add(posy);
    line.add(port);
    line.add(fullscreen);
  }
};

struct ExtraArgs {
  TCLAP::SwitchArg headless{"", "headless", "Play without a visible window.", false};
  TCLAP::ValueArg<uint32_t> frames{"", "frames", "End after N frames.", false, 0, "N"};
  TCLAP::ValueArg<double> fixedStep{"", "fixed-step", "The clock advances S seconds per reading.",
                                    false, 0.0, "S"};
  TCLAP::ValueArg<std::string> screenshot{"", "screenshot", "Write the last frame as a PNG.",
                                          false, "", "FILE"};
  TCLAP::SwitchArg log{"", "log", "Write log messages to stderr.", false};
  TCLAP::MultiArg<std::string> exportNode{"", "export-node", "Write a node's output after the last frame.",
                                          false, "LABEL=FILE"};
  TCLAP::ValueArg<long long> scriptBudget{"", "script-budget",
                                         "Stop a frame or node script after M million instructions "
                                         "(setup scripts: ten times as many).",
                                         false, 0, "M"};
  TCLAP::UnlabeledValueArg<std::string> document{"document", "The document to play.", false, "",
                                                 "FILE"};

  void addTo(TCLAP::CmdLine& line) {
    line.add(headless);
    line.add(frames);
    line.add(fixedStep);
    line.add(screenshot);
    line.add(log);
    line.add(exportNode);
    line.add(scriptBudget);
    line.add(document);
  }
};

bool copyExtras(const ExtraArgs& extra, Options& options) {
  // The parser hands any word it does not know to the bare argument;
  // unknown options must stay errors.
  if (extra.document.isSet() && extra.document.getValue().rfind('-', 0) == 0) return false;
  options.headless = extra.headless.getValue();
  if (extra.frames.isSet()) options.frames = extra.frames.getValue();
  if (extra.fixedStep.isSet()) {
    const double step = extra.fixedStep.getValue();
    if (!std::isfinite(step) || step < 0) return false;
    options.fixedStep = step;
  }
  options.screenshot = extra.screenshot.getValue();
  options.log = extra.log.getValue();
  if (extra.scriptBudget.isSet()) {
    // Read wide, so a negative count is refused instead of wrapping; zero
    // would let no script run at all.
    const long long millions = extra.scriptBudget.getValue();
    if (millions < 1 || millions > kMaxScriptBudget) return false;
    options.scriptBudget = static_cast<uint32_t>(millions);
  }
  for (const std::string& text : extra.exportNode.getValue()) {
    std::optional<NodeExport> e = parseExport(text);
    if (!e) return false;
    options.exports.push_back(*e);
  }
  return true;
}

}  // namespace

std::optional<Options> parseOptions(int argc, const char* const* argv,
                                    const std::string& defaultDocument) {
  Options options;
  try {
    TCLAP::CmdLine line("genau so wirds gemacht.\n", ' ', "1.0", false);
    line.setExceptionHandling(false);
    OriginalArgs original(defaultDocument);
    // The parser remembers process-wide that an optional bare argument was
    // declared and would refuse the declaration of the next command line.
    TCLAP::OptionalUnlabeledTracker::alreadyOptional() = false;
    ExtraArgs extra;
    original.addTo(line);
    extra.addTo(line);
    std::vector<std::string> args(argv, argv + argc);
    line.parse(args);

    options.documentPath = original.demofile.getValue();
    // A bare FILE names the document unless -d does.
    if (extra.document.isSet() && !original.demofile.isSet()) {
      options.documentPath = extra.document.getValue();
    }
    options.width = original.width.getValue();
    options.height = original.height.getValue();
    options.posx = original.posx.getValue();
    options.posy = original.posy.getValue();
    options.port = original.port.getValue();
    options.fullscreen = original.fullscreen.getValue();
    if (!copyExtras(extra, options)) return std::nullopt;
  } catch (const TCLAP::ArgException&) {
    return std::nullopt;
  } catch (const TCLAP::ExitException&) {
    return std::nullopt;
  }
  return options;
}

}  // namespace quib
