// Outline fonts: glyph geometry on the CPU, the font key and cache, the
// line layout, and a word drawn on the headless renderer.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/gl.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"
#include "text/font3d.h"
#include "text/font_library.h"
#include "text/glyph_mesh.h"

namespace quib {
namespace {

struct KeyCase {
  const char* name;
  bool bold, italic;
  float deviation, extrusion;
  uint64_t key;
};

TEST(FontKey, HashesTheNameAndFoldsInTheRest) {
  const KeyCase cases[] = {
      {"Arial", false, false, 0, 0, 63529059},
      {"Arial", false, false, 100, 0, 104628579},
      {"Arial", true, false, 0, 0, 63529059 ^ 1},
      {"Arial", false, true, 0, 0, 63529059 ^ 100},
      {"Arial", false, false, 0, 0.5f, 63529059 ^ 50000000},
      {nullptr, true, true, 1, 1, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(fontKey(c.name, c.bold, c.italic, c.deviation, c.extrusion), c.key)
        << (c.name ? c.name : "null") << " " << c.deviation << " " << c.extrusion;
  }
  // Bytes above 127 count sign-extended; absurd values do not overflow.
  EXPECT_EQ(fontKey("\xE9", false, false, 0, 0), static_cast<uint64_t>(-23));
  fontKey("Arial", false, false, 1e30f, -1e30f);
}

TEST(LineCount, CountsNewlinesPlusOne) {
  const std::pair<const char*, int> cases[] = {{"a\nb\n", 3}, {"", 1}, {"ab", 1}, {"\n\n", 3}};
  for (const auto& [text, lines] : cases) EXPECT_EQ(lineCount(text), lines) << text;
  EXPECT_EQ(lineCount(nullptr), 0);
}

class Glyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    face = FontFace::open("Arial", false, false);
    ASSERT_TRUE(face);
  }
  // The glyph's box from FreeType, in ems.
  std::array<double, 4> freetypeBox(uint8_t c) {
    FT_Face f = face->handle();
    EXPECT_EQ(FT_Load_Glyph(f, glyphIndexOfByte(*face, c), FT_LOAD_NO_SCALE), 0);
    FT_BBox box;
    FT_Outline_Get_CBox(&f->glyph->outline, &box);
    const double s = 1.0 / f->units_per_EM;
    return {box.xMin * s, box.yMin * s, box.xMax * s, box.yMax * s};
  }
  std::unique_ptr<FontFace> face;
  GlyphExtruder extruder;
};

using Key = std::array<float, 3>;
Key keyOf(const GlyphVertex& v) { return {v.x, v.y, v.z}; }

// Every directed edge of a closed, consistently wound surface is met once,
// and its reverse once.
bool closedAndConsistent(const GlyphMesh& mesh) {
  // Vertices are keyed by their exact float coordinates, so neighbouring triangles must reuse
  // identical positions. A directed edge counted twice means two triangles wind the same way
  // across it. A missing reverse edge means an open border or an edge split by another triangle's
  // vertex.
  std::map<std::pair<Key, Key>, int> edges;
  const std::vector<GlyphVertex> t = mesh.triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    for (int k = 0; k < 3; ++k) ++edges[{keyOf(t[i + k]), keyOf(t[i + (k + 1) % 3])}];
  }
  for (const auto& [edge, count] : edges) {
    if (count != 1) return false;
    auto reverse = edges.find({edge.second, edge.first});
    if (reverse == edges.end() || reverse->second != 1) return false;
  }
  return true;
}

// Each triangle's winding agrees with its vertices' normals.
bool windingFollowsNormals(const GlyphMesh& mesh) {
  const std::vector<GlyphVertex> t = mesh.triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    const GlyphVertex &a = t[i], &b = t[i + 1], &c = t[i + 2];
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    // The normal of the triangle's plane is the cross product (b - a) × (c - a). Its direction
    // follows the vertex order.
    const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    for (const GlyphVertex* v : {&a, &b, &c}) {
      // A zero cross product from a degenerate triangle also fails, because the test is <= 0
      // rather than < 0.
      if (nx * v->nx + ny * v->ny + nz * v->nz <= 0) return false;
    }
  }
  return true;
}

// Is (x, y) covered by a front triangle (z = 0, facing +z)?
bool frontCovers(const GlyphMesh& mesh, float x, float y) {
  const std::vector<GlyphVertex> t = mesh.triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    const GlyphVertex &a = t[i], &b = t[i + 1], &c = t[i + 2];
    // Only triangles whose three vertex normals are exactly +z count as front.
    if (a.nz != 1 || b.nz != 1 || c.nz != 1) continue;
    auto side = [x, y](const GlyphVertex& p, const GlyphVertex& q) {
      return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    // The point is inside, or on an edge, when it lies left of all three edges. Only
    // counter-clockwise front triangles can cover it.
    if (side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0) return true;
  }
  return false;
}

TEST_F(Glyphs, TheLetterIIsAClosedPrismAsWideAsTheFaceSays) {
  const GlyphShape shape = glyphShape(*face, 'I', 0.01f);
  ASSERT_EQ(shape.contours.size(), 1u);
  EXPECT_EQ(shape.contours[0].size(), 4u);
  const GlyphMesh mesh = extruder.extrude(shape, 0.25f);
  ASSERT_FALSE(mesh.failed);
  // A four-point contour gives 2 front and 2 back triangles plus 2 per side wall: 3 × 12 = 36
  // vertices.
  EXPECT_EQ(mesh.triangles().size(), 3u * (2 + 2 + 4 * 2));  // front, back, four sides
  EXPECT_TRUE(closedAndConsistent(mesh));
  EXPECT_TRUE(windingFollowsNormals(mesh));
  const auto box = freetypeBox('I');
  EXPECT_NEAR(mesh.minX, box[0], 1e-6);
  EXPECT_NEAR(mesh.maxX - mesh.minX, box[2] - box[0], 1e-6);
  EXPECT_NEAR(mesh.maxY, box[3], 1e-6);
  // The glyph slot still holds 'I', loaded unscaled by freetypeBox, so advance.x is in font units.
  EXPECT_NEAR(mesh.advance, face->handle()->glyph->advance.x / 2048.0, 1e-6);
  // The start values make both checks fail unless some vertex reaches z = -0.25 and another
  // reaches z = 0.
  float lowest = 0, highest = -1;
  for (const GlyphVertex& v : mesh.triangles()) {
    lowest = std::min(lowest, v.z);
    highest = std::max(highest, v.z);
  }
  EXPECT_FLOAT_EQ(lowest, -0.25f);
  EXPECT_FLOAT_EQ(highest, 0);
}

TEST_F(Glyphs, TheLetterOHasAHoleAndFollowsTheDeviation) {
  const GlyphShape fine = glyphShape(*face, 'O', 0.001f);
  const GlyphShape coarse = glyphShape(*face, 'O', 100);
  ASSERT_EQ(fine.contours.size(), 2u);
  ASSERT_EQ(coarse.contours.size(), 2u);
  // A coarser deviation gives fewer flattening points. The fine outer contour must have over twice
  // as many.
  EXPECT_GT(fine.contours[0].size(), 2 * coarse.contours[0].size());
  // Deviation 0 must flatten at least as finely as 0.001.
  EXPECT_GE(glyphShape(*face, 'O', 0).contours[0].size(), fine.contours[0].size());
  const GlyphMesh mesh = extruder.extrude(fine, 0.1f);
  ASSERT_FALSE(mesh.failed);
  EXPECT_TRUE(closedAndConsistent(mesh));
  EXPECT_TRUE(windingFollowsNormals(mesh));
  const float cx = (mesh.minX + mesh.maxX) / 2, cy = (mesh.minY + mesh.maxY) / 2;
  EXPECT_FALSE(frontCovers(mesh, cx, cy));                  // the hole
  // A point 0.02 em inside the left edge of the box falls on the ring.
  EXPECT_TRUE(frontCovers(mesh, mesh.minX + 0.02f, cy));  // the ring
  // A flattened circle stays within the deviation of the true outline: the
  // extreme left point of the ring lies on the box.
  EXPECT_NEAR(mesh.minX, freetypeBox('O')[0], 0.001);
}

TEST_F(Glyphs, FlatGlyphsHaveOnlyTheirFrontAndBlanksNothing) {
  const GlyphMesh flat = extruder.extrude(glyphShape(*face, 'I', 0.01f), 0);
  // With zero extrusion there are no back or side walls. Only the front's 2 triangles (6 vertices)
  // remain.
  EXPECT_EQ(flat.triangles().size(), 6u);
  const GlyphMesh blank = extruder.extrude(glyphShape(*face, ' ', 0.01f), 1);
  EXPECT_TRUE(blank.primitives.empty());
  // The space has no outline but still advances the pen, and its box has zero width.
  EXPECT_GT(blank.advance, 0.2f);
  EXPECT_EQ(blank.maxX - blank.minX, 0);
}

TEST_F(Glyphs, SyntheticStyleWidensAndSlants) {
  auto synthetic = FontFace::openFile(face->path(), true, true);
  ASSERT_TRUE(synthetic);
  const GlyphMesh plain = extruder.extrude(glyphShape(*face, 'I', 0.01f), 0);
  const GlyphMesh styled = extruder.extrude(glyphShape(*synthetic, 'I', 0.01f), 0);
  // Opening the same file with bold and italic set makes a wider, slanted 'I'. It must be over
  // 0.15 em wider than the plain one.
  EXPECT_GT(styled.maxX - styled.minX, plain.maxX - plain.minX + 0.15f);  // slant plus weight
  EXPECT_GT(styled.advance, plain.advance);
}

TEST(FontFallback, AFaceThatCannotBeOpenedFallsBackToTheDefaultWithOneLine) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "fonts");
  // The file is named like a font but holds text, so FreeType cannot open it.
  std::ofstream(dir.path() / "fonts" / "QTRTA_RG.ttf") << "not a font";
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::vector<std::string> lines;
  setLogSink([&](const char* t) { lines.emplace_back(t); });
  auto face = FontFace::open("QTRTA_RG", false, false);
  // The sink and the working directory are restored before any ASSERT can return early. A failure
  // then cannot leave them changed for later tests.
  setLogSink({});
  std::filesystem::current_path(previous);
  ASSERT_TRUE(face);
  // The fallback is whatever resolveFace gives for an empty name with no style.
  EXPECT_EQ(face->path(), resolveFace("", false, false));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("QTRTA_RG.ttf"), std::string::npos) << lines[0];
}

struct FamilyCase {
  const char* face;
  const char* family;
};

// Each table entry resolves to a face of the expected family; none of them
// to a symbol or dingbat face where a text face was named.
TEST(FontTableResolution, EveryEntryFindsItsFamily) {
  const FamilyCase cases[] = {
      {"Arial", "Liberation Sans"},          {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},    {"Impact", "Liberation Sans Narrow"},
      {"Verdana", "DejaVu Sans"},            {"Untitled", "DejaVu Sans"},
  };
  for (const FamilyCase& c : cases) {
    auto face = FontFace::open(c.face, false, false);
    ASSERT_TRUE(face) << c.face;
    EXPECT_STREQ(face->handle()->family_name, c.family) << c.face;
    EXPECT_NE(face->handle()->charmap, nullptr) << c.face;
    EXPECT_EQ(face->handle()->charmap->encoding, FT_ENCODING_UNICODE) << c.face;
  }
  auto impact = FontFace::open("Impact", false, false);
  EXPECT_TRUE(impact->handle()->style_flags & FT_STYLE_FLAG_BOLD);
  // Every table entry, not just the sampled ones, must open.
  for (int i = 0; i < kFontTableSize; ++i) {
    EXPECT_TRUE(FontFace::open(fontTableName(i), false, false)) << fontTableName(i);
  }
}

// Fonts need GL for their lists.
class OutlineFontGL : public test::GLTest {
 protected:
  // Each test starts with an empty font cache.
  void TearDown() override { fontCache().reset(); }
};

TEST_F(OutlineFontGL, BuildsTwoHundredTwentyFourListsAndTheirMetrics) {
  auto font = acquireFont("Arial", false, false, 0.01f, 0.2f);
  ASSERT_GT(font->listBase, 0);
  // The lists are consecutive, starting at listBase.
  for (int i = 0; i < kOutlineCharCount; ++i) EXPECT_TRUE(glIsList(font->listBase + i)) << i;
  EXPECT_EQ(font->key, fontKey("Arial", false, false, 0.01f, 0.2f));
  const GlyphMetricsFloat& m = font->metrics('M');
  EXPECT_NEAR(m.blackBoxY, 0.688, 0.01);  // Arial's cap height
  EXPECT_GT(m.originX, 0);
  // For 'M' the box top is the origin's height, so originY equals blackBoxY.
  EXPECT_NEAR(m.originY, m.blackBoxY, 1e-6);
  EXPECT_GT(m.cellIncX, m.blackBoxX);
  EXPECT_GE(font->maxGlyphHeight, m.blackBoxY);
  // The control byte \x01 adds no width.
  EXPECT_NEAR(textWidth(*font, "MM\x01", 3), 2 * m.cellIncX, 1e-6);  // controls skipped
  // The length says 3, but the zero byte ends the text after one 'M'.
  EXPECT_NEAR(textWidth(*font, "M\0M", 3), m.cellIncX, 1e-6);         // stops at a zero
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // A null name gives a font with no lists.
  auto empty = acquireFont(nullptr, false, false, 1, 1);
  EXPECT_EQ(empty->listBase, 0);
}

TEST_F(OutlineFontGL, TheCacheSharesEqualRequestsAndEmptiesAboveFifty) {
  auto a = acquireFont("Arial", false, false, 100, 0.5f);
  EXPECT_EQ(acquireFont("Arial", false, false, 100, 0.5f), a);
  EXPECT_NE(acquireFont("Arial", false, false, 100, 0.25f), a);
  // The test expects a negative extrusion to give the same cached font as 0.
  EXPECT_EQ(acquireFont("Arial", false, false, 100, -3), acquireFont("Arial", false, false, 100, 0));
  // A null name and an empty name are cached as separate fonts.
  EXPECT_NE(acquireFont(nullptr, false, false, 100, 0), acquireFont("", false, false, 100, 0));
  // "Aa" and "BB" hash alike: two fonts all the same.
  auto aa = acquireFont("Aa", false, false, 100, 0);
  auto bb = acquireFont("BB", false, false, 100, 0);
  EXPECT_EQ(aa->key, bb->key);
  // The keys are equal, yet two fonts are made, so the cache compares more than the key.
  EXPECT_NE(aa, bb);
  fontCache().reset();
  auto held = acquireFont("Arial", false, false, 100, 0);
  // The loop adds fonts with new extrusions until the cache holds kMostFonts + 1 entries.
  for (int i = 1; fontCache().size() <= FontCache::kMostFonts; ++i) {
    acquireFont("Arial", false, false, 100, static_cast<float>(i));
  }
  EXPECT_EQ(fontCache().size(), FontCache::kMostFonts + 1);
  // The next new request empties the cache and keeps only the font just made.
  acquireFont("Arial", true, false, 100, 0);  // the 52nd
  EXPECT_EQ(fontCache().size(), 1u);
  EXPECT_TRUE(glIsList(held->listBase));  // held fonts keep their lists
  // After the clear, an equal request builds a new font instead of returning the held one.
  EXPECT_NE(acquireFont("Arial", false, false, 100, 0), held);
}

// Light pixels in a row of the read-back image.
std::vector<int> litColumns(const RgbaImage& image, int y) {
  std::vector<int> columns;
  for (int x = 0; x < image.width; ++x) {
    // Only the red byte of each RGBA pixel is tested. Rows are read top row first.
    if (image.pixels[(static_cast<size_t>(y) * image.width + x) * 4] > 128) columns.push_back(x);
  }
  return columns;
}

TEST_F(OutlineFontGL, AWordLandsWhereItsMetricsPutIt) {
  auto font = acquireFont("Arial", false, false, 0.001f, 0.1f);
  ASSERT_GT(font->listBase, 0);
  // One unit per pixel, the origin at the lower left.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, test::kGLWidth, 0, test::kGLHeight, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  // At size 100 one em is 100 pixels. The baseline is at y = 60.
  const float size = 100, at[3] = {20, 60, 0};
  drawText(font.get(), "HI", at, size, 0, 0, 0);  // left alignment starts H's box at x
  const RgbaImage image = test::readBack();
  const GlyphMetricsFloat &h = font->metrics('H'), &i = font->metrics('I');
  // The test expects H's box to start at 20, moved by the difference between H's and M's left
  // bearings.
  const float hLeft = 20 + (h.originX - font->metrics('M').originX) * size;
  // Go back to H's pen start, add H's advance to reach I's pen start, then add I's left bearing.
  const float iLeft = hLeft - h.originX * size + h.cellIncX * size + i.originX * size;
  // The scan line sits 0.3 em above the baseline, at y = 90 in GL coordinates. It is flipped
  // because the image is stored top row first.
  const int row = test::kGLHeight - 1 - static_cast<int>(60 + 0.3f * size);  // top row first
  const std::vector<int> lit = litColumns(image, row);
  ASSERT_FALSE(lit.empty());
  EXPECT_NEAR(lit.front(), hLeft, 1.5);
  EXPECT_NEAR(lit.back(), iLeft + i.blackBoxX * size, 1.5);
  // Nothing above the cap height or below the baseline.
  EXPECT_TRUE(litColumns(image, test::kGLHeight - 1 - static_cast<int>(60 + h.blackBoxY * size + 3)).empty());
  // Three pixels below the baseline at 60.
  EXPECT_TRUE(litColumns(image, test::kGLHeight - 1 - 57).empty());
  // Right alignment ends the line at x.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const float right[3] = {200, 60, 0};
  drawText(font.get(), "HI", right, size, 0, 0, 2);
  const std::vector<int> aligned = litColumns(test::readBack(), row);
  ASSERT_FALSE(aligned.empty());
  // With alignment 2 the pen starts at 200 minus the total advance of "HI". The first lit column
  // is that start plus H's left bearing.
  const float end = 200 - (h.cellIncX + i.cellIncX) * size;  // the line's pen start
  EXPECT_NEAR(aligned.front(), end + h.originX * size, 1.5);
}

}  // namespace
}  // namespace quib
