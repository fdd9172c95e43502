/*
 * Parses the command line into Options with TCLAP. --help and --version are spotted first and end
 * parsing at once. --profile is removed by hand because its file is optional. The short options
 * and the long-only extras are then declared on one command line and parsed, and copyExtras checks
 * the extras' ranges and forms. Any failed check, parser exception or TCLAP exit request yields no
 * options. optionsHelp writes its own table rather than the parser's usage text.
 */
#include "app/options.h"

#include <tclap/CmdLine.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#ifndef QUIB_VERSION
// Used when the build defines no version, so versionText still has a value.
#define QUIB_VERSION "0"
#endif

namespace quib {

namespace {

// The budget counts millions, so the cap is 10^12 instructions, and the count fits the uint32_t it
// is stored in.
constexpr long long kMaxScriptBudget = 1'000'000;  // a million million instructions
// The limit counts mebibytes: 2^30 of them are 2^50 bytes, which limitMemory's 64-bit shift holds
// and which fits the uint32_t field.
constexpr long long kMaxMemoryLimit = 1LL << 30;   // a pebibyte

std::optional<NodeExport> parseExport(const std::string& text) {
  const size_t equals = text.find('=');
  // Refuses a missing '=', an empty label or an empty file ("=a.png", "logo="); "logo=a=b.png"
  // splits at the first '=' into "logo" and "a=b.png".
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

  // The default document is the discovered one, so -d overrides it; the window defaults to 720 by
  // 480 and the port to 4050.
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
  // An empty short name makes each of these a long-only option.
  TCLAP::SwitchArg headless{"", "headless", "Play without a visible window.", false};
  TCLAP::ValueArg<uint32_t> frames{"", "frames", "End after N frames.", false, 0, "N"};
  TCLAP::ValueArg<double> fixedStep{"", "fixed-step", "The clock advances S seconds per reading.",
                                    false, 0.0, "S"};
  TCLAP::ValueArg<std::string> screenshot{"", "screenshot", "Write the last frame as a PNG.",
                                          false, "", "FILE"};
  TCLAP::SwitchArg log{"", "log", "Write log messages to stderr.", false};
  TCLAP::MultiArg<std::string> exportNode{"", "export-node", "Write a node's output after the last frame.",
                                          false, "LABEL=FILE"};
  TCLAP::ValueArg<std::string> record{"", "record", "Encode the frames into a video file.", false,
                                      "", "FILE.mp4"};
  TCLAP::SwitchArg watch{"", "watch", "Reload the document when its file changes.", false};
  TCLAP::ValueArg<long long> scriptBudget{"", "script-budget",
                                         "Stop a frame or node script after M million instructions "
                                         "(setup scripts: ten times as many).",
                                         false, 0, "M"};
  TCLAP::ValueArg<long long> memoryLimit{"", "memory-limit",
                                        "Bitmaps and textures may hold MB mebibytes together "
                                        "(default: half the machine's memory).",
                                        false, 0, "MB"};
  TCLAP::UnlabeledValueArg<std::string> document{"document", "The document to play.", false, "",
                                                 "FILE"};

  void addTo(TCLAP::CmdLine& line) {
    line.add(headless);
    line.add(frames);
    line.add(fixedStep);
    line.add(screenshot);
    line.add(log);
    line.add(exportNode);
    line.add(record);
    line.add(watch);
    line.add(scriptBudget);
    line.add(memoryLimit);
    line.add(document);
  }
};

bool copyExtras(const ExtraArgs& extra, Options& options) {
  // The parser hands any word it does not know to the bare argument;
  // unknown options must stay errors.
  if (extra.document.isSet() && extra.document.getValue().rfind('-', 0) == 0) return false;
  options.headless = extra.headless.getValue();
  // Values are copied only when given, so "--frames 0" sets a zero limit, which ends the loop
  // before any frame.
  if (extra.frames.isSet()) options.frames = extra.frames.getValue();
  if (extra.fixedStep.isSet()) {
    const double step = extra.fixedStep.getValue();
    // NaN, infinity and negative steps are refused; zero is accepted.
    if (!std::isfinite(step) || step < 0) return false;
    options.fixedStep = step;
  }
  options.screenshot = extra.screenshot.getValue();
  options.log = extra.log.getValue();
  options.record = extra.record.getValue();
  // --record given with an empty value is refused, because an empty path means no recording.
  if (extra.record.isSet() && options.record.empty()) return false;
  options.watch = extra.watch.getValue();
  if (extra.scriptBudget.isSet()) {
    // Read wide, so a negative count is refused instead of wrapping; zero
    // would let no script run at all.
    const long long millions = extra.scriptBudget.getValue();
    if (millions < 1 || millions > kMaxScriptBudget) return false;
    options.scriptBudget = static_cast<uint32_t>(millions);
  }
  if (extra.memoryLimit.isSet()) {
    const long long mebibytes = extra.memoryLimit.getValue();
    if (mebibytes < 1 || mebibytes > kMaxMemoryLimit) return false;
    options.memoryLimit = static_cast<uint32_t>(mebibytes);
  }
  for (const std::string& text : extra.exportNode.getValue()) {
    std::optional<NodeExport> e = parseExport(text);
    // A single malformed LABEL=FILE rejects the whole command line.
    if (!e) return false;
    options.exports.push_back(*e);
  }
  return true;
}

// Case-sensitive suffix test: "out.JSON" does not count as a JSON file.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// --profile takes an optional FILE.json, which the option parser cannot
// express: it is taken out of the words before they are parsed.
bool takeProfile(std::vector<std::string>& args, Options& options) {
  // Starts after the program name; i advances only when nothing is erased, since erasing shifts
  // the next word into place.
  for (size_t i = 1; i < args.size();) {
    const std::string& word = args[i];
    if (word == "--profile") {
      options.profile = true;
      // The next word becomes the file only if it does not start with '-' and ends in ".json":
      // "--profile out.json" takes it, while "--profile demo.quib" leaves demo.quib as the
      // document.
      const bool hasFile = i + 1 < args.size() && args[i + 1].rfind('-', 0) != 0 &&
                           endsWith(args[i + 1], ".json");
      if (hasFile) options.profileFile = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i + (hasFile ? 2 : 1)));
    } else if (word.rfind("--profile=", 0) == 0) {
      options.profile = true;
      // 10 is the length of "--profile="; an empty file after it is refused.
      options.profileFile = word.substr(10);
      if (options.profileFile.empty()) return false;
      args.erase(args.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return true;
}

struct HelpLine {
  const char* option;
  const char* meaning;
};

const HelpLine kHelpLines[] = {
    {"-d, --demofile PATH", "the document to play"},
    {"-w, --width N", "client width in pixels (720)"},
    {"-h, --height N", "client height in pixels (480)"},
    {"-x, --posx N", "left edge of the window on the screen (0)"},
    {"-y, --posy N", "top edge of the window on the screen (0)"},
    {"-p, --port N", "TCP port of the host application on 127.0.0.1 (4050)"},
    {"-f, --fullscreen", "switch the display to the window's size"},
    {"FILE", "the document, when -d is not given"},
    {"--headless", "no visible window"},
    {"--frames N", "end after N frames"},
    {"--fixed-step S", "the clock advances S seconds per frame"},
    {"--screenshot FILE", "write the last frame as a PNG"},
    {"--log", "write log messages to stderr"},
    {"--export-node LABEL=FILE", "write a node's output after the last frame (PNG, PFM or OBJ)"},
    {"--script-budget M", "stop a frame or node script after M million instructions"},
    {"--memory-limit MB",
     "bitmaps and textures may hold MB mebibytes together (half the machine's memory)"},
    {"--record FILE.mp4", "render offline at the fixed step and encode video and music"},
    {"--profile [FILE.json]", "at exit, print the nodes' execution times (and write them as JSON)"},
    {"--watch", "reload the document when its file changes"},
    {"--help", "print this list and end"},
    {"--version", "print the version and end"},
};

}  // namespace

std::string versionText() { return std::string("playerquib ") + QUIB_VERSION; }

std::string optionsHelp() {
  std::ostringstream out;
  out << "usage: playerquib [options] [FILE]\n";
  for (const HelpLine& line : kHelpLines) {
    std::string option = line.option;
    // Pads each option to 28 columns, or to its length plus 2 when longer, so the meanings line
    // up; "--export-node LABEL=FILE" (24 characters) pads to 28.
    option.resize(std::max<size_t>(option.size() + 2, 28), ' ');
    out << "  " << option << line.meaning << "\n";
  }
  return out.str();
}

std::optional<Options> parseOptions(int argc, const char* const* argv,
                                    const std::string& defaultDocument) {
  Options options;
  std::vector<std::string> args(argv, argv + argc);
  // Exact words, matched before any parsing, so --help and --version work even beside otherwise
  // invalid options.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help") options.showHelp = true;
    if (args[i] == "--version") options.showVersion = true;
  }
  if (options.showHelp || options.showVersion) return options;
  if (!takeProfile(args, options)) return std::nullopt;
  try {
    // The final false turns off TCLAP's own help and version handling, and
    // setExceptionHandling(false) lets parse errors reach the catch clauses below instead of being
    // handled inside TCLAP.
    TCLAP::CmdLine line("genau so wirds gemacht.\n", ' ', "1.0", false);
    line.setExceptionHandling(false);
    OriginalArgs original(defaultDocument);
    // The parser remembers process-wide that an optional bare argument was
    // declared and would refuse the declaration of the next command line.
    TCLAP::OptionalUnlabeledTracker::alreadyOptional() = false;
    ExtraArgs extra;
    original.addTo(line);
    extra.addTo(line);
    // Parses the words with --profile already removed; args[0] is still the program name.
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
    // Extras are checked after the short options are copied, and any failure discards all of the
    // options.
    if (!copyExtras(extra, options)) return std::nullopt;
  } catch (const TCLAP::ArgException&) {
    // Parser errors and TCLAP's exit request both yield no options, and runPlayer then ends with
    // code 0.
    return std::nullopt;
  } catch (const TCLAP::ExitException&) {
    return std::nullopt;
  }
  return options;
}

}  // namespace quib
