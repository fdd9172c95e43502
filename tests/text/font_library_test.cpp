/*
 * Tests the text library against the fonts on the machine: the font table and byte mapping,
 * name-to-file resolution, real and synthetic styles, sizing, glyph rendering and layout in a box.
 * Drawn text is judged by its ink: inkOf finds the bounds of pixels at 128 or above and counts
 * separate bands of inked rows. The DrawText fixture draws each text on a fresh surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "support/temp_dir.h"
#include "text/font_library.h"

namespace quib {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is returned.
std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Index 10 is the last entry, and indices above it and negative ones give the same "Untitled".
TEST(FontTable, IndexesTheElevenFacesAndClampsTheRest) {
  EXPECT_STREQ(fontTableName(0), "Arial");
  EXPECT_STREQ(fontTableName(3), "Impact");
  EXPECT_STREQ(fontTableName(8), "QTRType V2 Regular");
  EXPECT_STREQ(fontTableName(10), "Untitled");
  EXPECT_STREQ(fontTableName(12), "Untitled");
  EXPECT_STREQ(fontTableName(-1), "Untitled");
}

TEST(FontTable, BytesAreWindows1252) {
  EXPECT_EQ(codePointOfByte('A'), 0x41u);
  EXPECT_EQ(codePointOfByte(0x80), 0x20ACu);  // euro sign
  EXPECT_EQ(codePointOfByte(0x9F), 0x0178u);
  // A byte with no Windows-1252 character maps to its own value.
  EXPECT_EQ(codePointOfByte(0x81), 0x81u);    // unused byte
  EXPECT_EQ(codePointOfByte(0xE9), 0xE9u);    // e acute, as in Latin-1
}

struct FaceCase {
  const char* name;
  bool bold, italic;
  const char* file;
};

// Makes failure messages show the face name and style instead of the struct's raw bytes.
void PrintTo(const FaceCase& c, std::ostream* os) {
  *os << c.name << (c.bold ? " bold" : "") << (c.italic ? " italic" : "");
}

std::string caseName(const ::testing::TestParamInfo<FaceCase>& info) {
  std::string name;
  // Keeps the file name up to its first dot, minus non-alphanumeric characters, because gtest
  // names allow only letters, digits and underscores. For example, LiberationSans-Regular.ttf
  // becomes LiberationSansRegular.
  for (const char* c = info.param.file; *c && *c != '.'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

class ResolveFace : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ResolveFace, FindsTheSubstitutedFile) {
  const FaceCase& c = GetParam();
  EXPECT_EQ(fileName(resolveFace(c.name, c.bold, c.italic)), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Substitutes, ResolveFace,
    ::testing::Values(FaceCase{"Arial", false, false, "LiberationSans-Regular.ttf"},
                      FaceCase{"Arial", true, false, "LiberationSans-Bold.ttf"},
                      FaceCase{"Arial", true, true, "LiberationSans-BoldItalic.ttf"},
                      FaceCase{"Times New Roman", false, true, "LiberationSerif-Italic.ttf"},
                      FaceCase{"Courier New", false, false, "LiberationMono-Regular.ttf"},
                      FaceCase{"Impact", false, false, "LiberationSansNarrow-Bold.ttf"}),
    caseName);

TEST(ResolveFaceDefault, UnknownFacesGetTheSystemDefault) {
  // Unknown names, the empty name and a path-like name all fall back to some installed .ttf or
  // .otf file.
  for (const char* name : {"Untitled", "QTRTA_RG", "", "../etc/passwd"}) {
    const std::string path = resolveFace(name, false, false);
    EXPECT_TRUE(endsWith(path, ".ttf") || endsWith(path, ".otf")) << name << " -> " << path;
  }
}

TEST(FontFace, MissingFileIsLoggedAndRefused) {
  std::vector<std::string> lines;
  // The sink collects log lines so the test can check there is exactly one, with its trailing
  // newline. It is unset before the assertions.
  setLogSink([&](const char* t) { lines.emplace_back(t); });
  EXPECT_EQ(FontFace::openFile("/nonexistent/font.ttf", false, false), nullptr);
  setLogSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Cannot open the font file /nonexistent/font.ttf.\n");
}

TEST(FontFace, StyleMissingFromTheFileIsSynthesised) {
  // The regular file is opened while asking for bold italic, so both styles must be synthesised.
  // Asking open for bold Arial finds a bold file and needs neither.
  auto regular = FontFace::openFile(resolveFace("Arial", false, false), true, true);
  ASSERT_TRUE(regular);
  EXPECT_TRUE(regular->syntheticBold());
  EXPECT_TRUE(regular->syntheticItalic());
  auto bold = FontFace::open("Arial", true, false);
  ASSERT_TRUE(bold);
  EXPECT_FALSE(bold->syntheticBold());
  EXPECT_FALSE(bold->syntheticItalic());
}

TEST(FontFace, CellHeightIsAscentPlusDescent) {
  auto face = FontFace::open("Arial", true, false);
  ASSERT_TRUE(face);
  // setCellHeight sizes the face so ascent plus descent lands within 1 pixel of the height.
  // setCharacterHeight sizes the em instead, and both refuse zero or negative sizes.
  for (int height : {28, 46, 80}) {
    ASSERT_TRUE(face->setCellHeight(height));
    EXPECT_NEAR(face->lineHeight(), height, 1) << height;
  }
  ASSERT_TRUE(face->setCharacterHeight(80));
  EXPECT_GT(face->lineHeight(), 80);  // the em is smaller than the cell
  EXPECT_FALSE(face->setCharacterHeight(0));
  EXPECT_FALSE(face->setCellHeight(-5));
}

TEST(RenderGlyph, MonoIsHardAndAntialiasedIsSoft) {
  auto face = FontFace::open("Arial", false, false);
  ASSERT_TRUE(face);
  ASSERT_TRUE(face->setCharacterHeight(40));
  const GlyphImage mono = renderGlyph(*face, 'O', false);
  const GlyphImage soft = renderGlyph(*face, 'O', true);
  ASSERT_GT(mono.width, 10);
  ASSERT_GT(mono.rows, 20);
  // Monochrome coverage holds only 0 or 255, while anti-aliased coverage of the same O must
  // include values in between.
  EXPECT_TRUE(std::all_of(mono.coverage.begin(), mono.coverage.end(),
                          [](uint8_t v) { return v == 0 || v == 255; }));
  EXPECT_TRUE(std::any_of(soft.coverage.begin(), soft.coverage.end(),
                          [](uint8_t v) { return v > 0 && v < 255; }));
  EXPECT_GT(soft.advance, soft.width / 2);
  EXPECT_GT(soft.top, 20);  // above the baseline
  // A space has no coverage but still advances the pen.
  EXPECT_EQ(renderGlyph(*face, ' ', true).coverage.size(), 0u);
  EXPECT_GT(renderGlyph(*face, ' ', true).advance, 0);
}

// Inked rows and columns of a surface.
struct Ink {
  // The sentinels mean nothing is inked yet. Left and top start high and right and bottom start at
  // -1, so the first inked pixel sets all four.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  int rowRuns = 0;  // separate bands of inked rows
};

Ink inkOf(const CoverageImage& s) {
  Ink ink;
  bool previousRowInked = false;
  for (int y = 0; y < s.height; ++y) {
    bool inked = false;
    for (int x = 0; x < s.width; ++x) {
      if (s.at(x, y) < 128) continue;
      inked = true;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
    // A band begins where an inked row follows an uninked one, so two lines with a gap count 2.
    if (inked && !previousRowInked) ++ink.rowRuns;
    previousRowInked = inked;
  }
  return ink;
}

class DrawText : public ::testing::Test {
 protected:
  void SetUp() override {
    face = FontFace::open("Arial", false, false);
    ASSERT_TRUE(face);
    ASSERT_TRUE(face->setCharacterHeight(20));
  }
  Ink draw(std::string_view text, TextBox box, int w = 200, int h = 200) {
    CoverageImage surface(w, h);
    drawText(*face, text, box, surface);
    return inkOf(surface);
  }
  std::unique_ptr<FontFace> face;
};

TEST_F(DrawText, AlignsWithinTheBox) {
  const int width = textWidth(*face, "HH");
  // The box spans x 20 to 180, which is 160 pixels. Centred text starts at 20 + (160 - width) / 2,
  // e.g. 85 for a width of 30, and the tolerances allow for side bearings.
  const Ink left = draw("HH", {20, 0, 180, TextAlign::Left});
  const Ink centre = draw("HH", {20, 0, 180, TextAlign::Centre});
  const Ink right = draw("HH", {20, 0, 180, TextAlign::Right});
  EXPECT_NEAR(left.left, 20, 3);
  EXPECT_NEAR(centre.left, 20 + (160 - width) / 2, 3);
  EXPECT_NEAR(right.right, 180, 4);
  EXPECT_EQ(left.top, centre.top);
  EXPECT_EQ(left.top, right.top);
}

TEST_F(DrawText, StartsAtTheTopAndBreaksLines) {
  const Ink one = draw("H", {0, 30, 200});
  // One H drawn in a box at y 30 inks from the first line's baseline, 30 plus the ascent, minus
  // the cap height.
  EXPECT_NEAR(one.top, 30 + face->ascent() - 14, 3);  // cap height of 20 px Arial: 14 px
  EXPECT_EQ(draw("H\nH", {0, 0, 200}).rowRuns, 2);
  EXPECT_EQ(draw("H\r\nH", {0, 0, 200}).rowRuns, 2);
  // LF, CRLF and a lone CR each start a new line.
  EXPECT_EQ(draw("H\rH", {0, 0, 200}).rowRuns, 2);
  const Ink two = draw("H\nH", {0, 0, 200});
  // Two lines span one line height from the first cap top to the second, plus the second H's cap
  // height.
  EXPECT_NEAR(two.bottom - two.top + 1, face->lineHeight() + 14, 3);
}

TEST_F(DrawText, WrapsBetweenWordsOnly) {
  const int word = textWidth(*face, "HHH");
  // A box one word wide breaks at the space and a box for both words does not. A false fifth field
  // keeps even the narrow box on one line.
  EXPECT_EQ(draw("HHH HHH", {0, 0, word + 5}).rowRuns, 2);
  EXPECT_EQ(draw("HHH HHH", {0, 0, 2 * word + 40}).rowRuns, 1);
  EXPECT_EQ(draw("HHH HHH", {0, 0, word + 5, TextAlign::Left, false}).rowRuns, 1);
  // A word wider than the box stays whole on its own line.
  const Ink wide = draw("HHHHHHHH", {0, 0, 10});
  EXPECT_EQ(wide.rowRuns, 1);
  EXPECT_GT(wide.right, 10);
}

TEST_F(DrawText, ClipsAtTheSurfaceEdges) {
  // The box starts left of and above a 40 by 12 surface, and the ink must stay inside the surface.
  const Ink ink = draw("HHHHHHHHHH\nHHHHHHHHHHHHH", {-30, -10, 10, TextAlign::Left}, 40, 12);
  EXPECT_GE(ink.left, 0);
  EXPECT_LE(ink.bottom, 11);
  // This draw and the next, text wholly below the surface and a zero-sized surface, have no
  // expectations and must only run.
  draw(std::string(5000, 'W'), {0, 1000, 10}, 16, 16);  // entirely below
  draw("", {0, 0, 10}, 0, 0);
}

// A face installed in a "fonts" folder wins over the system's faces; faces
// 7 to 9 of the table exist only that way.
TEST(ResolveFace, AFontsFolderInTheWorkingDirectoryWins) {
  const std::string system = resolveFace("Arial", false, false);
  ASSERT_FALSE(system.empty());
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "fonts");
  // The system Arial file is copied under a table face's name into a fonts folder in the temporary
  // directory.
  std::filesystem::copy_file(system, dir.path() / "fonts" / "QTRType V2 Regular.ttf");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string found = resolveFace("QTRType V2 Regular", false, false);
  const std::string escaping = resolveFace("../fonts/QTRType V2 Regular", false, false);
  // The working directory is restored before the checks, and before TempDir removes the folder it
  // pointed at.
  std::filesystem::current_path(previous);
  // The found path is relative to the working directory, and a name climbing out with ../ must not
  // reach the same file.
  EXPECT_EQ(found, "fonts/QTRType V2 Regular.ttf");
  EXPECT_NE(escaping, "fonts/QTRType V2 Regular.ttf");
}

}  // namespace
}  // namespace quib
