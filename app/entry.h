// The process entry: options, window, loading, message loop.
#pragma once

namespace quib {

// Returns the process exit code.
int runPlayer(int argc, const char* const* argv);

}  // namespace quib
