// Reads a music file whole, as the slots keep it in memory while it plays.
#pragma once
#include <string>

#include "audio/memory_decoder.h"

namespace quib {

// The file's bytes, or null with the reason in error.
AudioBytes readMusicFile(const std::string& path, std::string& error);

}  // namespace quib
