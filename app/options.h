// The command line: the short options (-d, -w, -h, -x, -y, -p, -f) and the
// long-only additions.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quib {

struct NodeExport {
  std::string label;  // the node's label in the document
  std::string file;   // ".pfm" writes exact floats, anything else a PNG
};

struct Options {
  std::string documentPath;
  uint32_t width = 720;
  uint32_t height = 480;
  uint32_t posx = 0;
  uint32_t posy = 0;
  uint32_t port = 4050;
  bool fullscreen = false;
  // Beyond the original, long names only.
  bool headless = false;
  std::optional<uint32_t> frames;
  std::optional<double> fixedStep;
  std::string screenshot;
  bool log = false;
  std::vector<NodeExport> exports;
  std::string record;       // encode the frames (and music) into this video file
  bool profile = false;     // print the nodes' execution times at exit
  std::string profileFile;  // ... and write them as JSON here
  bool watch = false;       // reload the document when its file changes
  bool showHelp = false;    // print the options and end
  bool showVersion = false; // print the version and end
  // Millions of interpreter instructions a frame or node script may run
  // (setup scripts at load: ten times as many); the default when unset.
  std::optional<uint32_t> scriptBudget;
  // MiB that bitmaps may hold together; half the machine's memory when unset.
  std::optional<uint32_t> memoryLimit;
};

// One line per option, for --help.
std::string optionsHelp();
// "playerquib VERSION".
std::string versionText();

// Parses argv (argv[0] is the program). defaultDocument is the document
// played without -d or a bare FILE. Nothing on a malformed command line or
// an unknown option; nothing is printed either way. --help and --version
// anywhere win over everything else.
std::optional<Options> parseOptions(int argc, const char* const* argv,
                                    const std::string& defaultDocument);

}  // namespace quib
