// Fuzzes font files as the player opens them (from a file: faces are found
// by name and path, never handed over as bytes): a face either falls back
// to the default or renders glyphs and builds their outlines without fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/log.h"
#include "text/font_library.h"
#include "text/glyph_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/quib_fuzz_font_" + std::to_string(getpid()) + ".ttf";
  static const bool quiet = (quib::setLogSink([](const char*) {}), true);
  (void)quiet;
  if (size < 2) return 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  auto face = quib::FontFace::openFile(path, data[0] & 1, data[0] & 2);
  if (!face || face->path() != path) return 0;  // refused: the default face stands in
  face->setCharacterHeight(1 + data[0] % 64);
  for (uint8_t byte : {uint8_t{'A'}, uint8_t{'g'}, uint8_t{0x80}, uint8_t{0xFF}, uint8_t{' '}}) {
    quib::renderGlyph(*face, quib::codePointOfByte(byte), data[0] & 4);
    quib::glyphShape(*face, byte, 0.5f + static_cast<float>(data[0] >> 4));
  }
  return 0;
}
