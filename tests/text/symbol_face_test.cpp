// Symbol faces: a face whose only character map is the Windows symbol map
// finds its glyphs by the symbol codes 0xF020.. The test writes the
// smallest TrueType file FreeType accepts: one square glyph at 0xF041 ('A').
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/font_library.h"
#include "text/glyph_mesh.h"

namespace quib {
namespace {

// Big-endian bytes, as TrueType stores them.
struct Bytes {
  std::string data;
  Bytes& u16(uint32_t v) {
    data += static_cast<char>((v >> 8) & 0xFF);
    data += static_cast<char>(v & 0xFF);
    return *this;
  }
  Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
  Bytes& zeros(size_t n) {
    data.append(n, '\0');
    return *this;
  }
};

std::string head() {
  Bytes b;
  b.u32(0x00010000).u32(0).u32(0).u32(0x5F0F3CF5).u16(0).u16(1000);  // version .. unitsPerEm
  b.zeros(16);                                                        // created, modified
  b.u16(0).u16(0).u16(700).u16(700);                                  // box
  b.u16(0).u16(8).u16(2).u16(0).u16(0);  // style, smallest size, direction, short loca, glyf 0
  return b.data;
}

std::string hhea() {
  Bytes b;
  b.u32(0x00010000).u16(800).u16(static_cast<uint16_t>(-200)).u16(0).u16(600);
  b.u16(0).u16(0).u16(700).u16(1).u16(0).u16(0).zeros(8).u16(0).u16(2);  // 2 metrics
  return b.data;
}

std::string maxp() {
  Bytes b;
  b.u32(0x00010000).u16(2).u16(4).u16(1).zeros(22);  // 2 glyphs, 4 points, 1 contour
  return b.data;
}

std::string hmtx() { return Bytes().u16(600).u16(0).u16(600).u16(100).data; }

// Glyph 0 is empty; glyph 1 a square 100..700.
std::string glyf() {
  Bytes b;
  b.u16(1).u16(100).u16(0).u16(700).u16(700);  // contours, box
  b.u16(3).u16(0);                             // last point, no instructions
  b.data += std::string("\x01\x01\x01\x01", 4);  // four on-curve points, long coordinates
  b.u16(100).u16(0).u16(600).u16(0);             // x: 100, +0, +600, +0
  b.u16(0).u16(700).u16(0).u16(static_cast<uint16_t>(-700));  // y: 0, +700, +0, -700
  return b.data;
}

std::string loca(size_t glyphLength) { return Bytes().u16(0).u16(0).u16(glyphLength / 2).data; }

// A format 4 map on platform 3, encoding 0 (symbol): 0xF041 -> glyph 1.
std::string cmap() {
  Bytes sub;
  sub.u16(4).u16(32).u16(0).u16(4).u16(4).u16(1).u16(0);  // 2 segments
  sub.u16(0xF041).u16(0xFFFF).u16(0);                     // ends, pad
  sub.u16(0xF041).u16(0xFFFF);                            // starts
  sub.u16(static_cast<uint16_t>(1 - 0xF041)).u16(1);      // deltas
  sub.u16(0).u16(0);                                      // range offsets
  Bytes b;
  b.u16(0).u16(1).u16(3).u16(0).u32(12);
  return b.data + sub.data;
}

std::string symbolFont() {
  std::string glyphs = glyf();
  if (glyphs.size() % 2) glyphs += '\0';
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"cmap", cmap()}, {"glyf", glyphs}, {"head", head()}, {"hhea", hhea()},
      {"hmtx", hmtx()}, {"loca", loca(glyphs.size())}, {"maxp", maxp()}};
  Bytes file;
  file.u32(0x00010000).u16(tables.size()).u16(64).u16(2).u16(48);
  size_t offset = 12 + 16 * tables.size();
  std::string body;
  for (const auto& [tag, data] : tables) {
    file.data += tag;
    file.u32(0).u32(offset + body.size()).u32(data.size());
    body += data;
    body.append((4 - body.size() % 4) % 4, '\0');
  }
  return file.data + body;
}

TEST(SymbolFace, FindsGlyphsThroughTheSymbolMap) {
  test::TempDir dir;
  const std::string path = (dir.path() / "symbol.ttf").string();
  std::ofstream(path, std::ios::binary) << symbolFont();
  auto face = FontFace::openFile(path, false, false);
  ASSERT_TRUE(face);
  ASSERT_NE(face->handle()->charmap, nullptr);
  EXPECT_EQ(face->handle()->charmap->encoding, FT_ENCODING_MS_SYMBOL);
  EXPECT_EQ(glyphIndexOfByte(*face, 'A'), 1u);
  EXPECT_EQ(glyphIndexOfByte(*face, 'B'), 0u);
  const GlyphShape shape = glyphShape(*face, 'A', 0.01f);
  ASSERT_EQ(shape.contours.size(), 1u);
  EXPECT_EQ(shape.contours[0].size(), 4u);
  EXPECT_DOUBLE_EQ(shape.advance, 0.6);
  GlyphExtruder extruder;
  const GlyphMesh mesh = extruder.extrude(shape, 0.1f);
  EXPECT_FLOAT_EQ(mesh.minX, 0.1f);
  EXPECT_FLOAT_EQ(mesh.maxY, 0.7f);
  EXPECT_EQ(mesh.triangles().size(), 36u);
}

}  // namespace
}  // namespace quib
