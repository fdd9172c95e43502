/*
 * Keeps one process-wide copy of the uber-shader's two sources, read from a folder or else taken
 * from the built-in text. superShaderSources loads on first use. setSuperShaderFolder empties the
 * cache, so the next request reads from the new folder.
 */
#include "material/supershader_sources.h"

#include <fstream>
#include <sstream>

#include "shaders/builtin_sources.h"

namespace quib {

namespace {

struct SourceState {
  SuperShaderSources sources;
  std::string folder = "./shaders/";
};

SourceState& sourceState() {
  static SourceState state;
  return state;
}

bool readWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream whole;
  whole << in.rdbuf();
  // A file that opens but then fails while being read counts as unreadable.
  if (in.bad()) return false;
  text = whole.str();
  return true;
}

}  // namespace

const SuperShaderSources& superShaderSources() {
  const SuperShaderSources& s = sourceState().sources;
  // Either text being empty counts as not loaded, including after setSuperShaderFolder. An empty
  // file that reads successfully therefore causes a reread on every call.
  if (s.vertex.empty() || s.fragment.empty()) return reloadSuperShaderSources();
  return s;
}

const SuperShaderSources& reloadSuperShaderSources() {
  SourceState& state = sourceState();
  SuperShaderSources read;
  if (readWhole(state.folder + "v13.txt", read.vertex) &&
      readWhole(state.folder + "p13.txt", read.fragment)) {
    // Both files must read before either one replaces the cache, so a file's text is never paired
    // with a built-in copy.
    state.sources = std::move(read);
  } else {
    state.sources = {builtin::kSuperVertexSource, builtin::kSuperFragmentSource, true};
  }
  return state.sources;
}

void setSuperShaderFolder(const std::string& folder) {
  SourceState& state = sourceState();
  state.folder = folder;
  // For example, "shaders" becomes "shaders/". An empty folder stays empty, so the files are then
  // read from the working directory.
  if (!state.folder.empty() && state.folder.back() != '/') state.folder += '/';
  state.sources = {};
}

}  // namespace quib
