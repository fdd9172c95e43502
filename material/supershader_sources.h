// The uber-shader's two sources: "./shaders/v13.txt" and "./shaders/p13.txt"
// read relative to the working directory, else the copies built into the
// program from the same files.
#pragma once
#include <string>

namespace quib {

struct SuperShaderSources {
  std::string vertex, fragment;
  bool builtIn = false;  // the files could not be read
};

// The shared sources, loaded on first use.
const SuperShaderSources& superShaderSources();
// Reads the files again (before every recompile, so edits take effect);
// when either cannot be read both are the built-in copies, silently.
const SuperShaderSources& reloadSuperShaderSources();
// The folder the files are read from, "./shaders/" unless changed.
void setSuperShaderFolder(const std::string& folder);

}  // namespace quib
