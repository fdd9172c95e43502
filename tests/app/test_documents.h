// Small documents for the player's tests, written as the authoring tool
// writes them.
#pragma once
#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace quib::test {

// One Fill node labelled "fill" (16 x 16 pixels of colour), the root, with
// the given frame script. Returns the document's path.
std::string writeFillDocument(const TempDir& dir, uint32_t colour = 0xFF336699,
                              const std::string& frameScript = "frame()");

// A Fill node (16 x 16 pixels of colour) uploaded by a GL Texture node that
// a SelectGLTex root reads, with the given frame script.
std::string writeUploadDocument(const TempDir& dir, uint32_t colour,
                                const std::string& frameScript = "frame()");

}  // namespace quib::test
