// 3DText and List: their operators, bounds, copies, and the cells a list
// draws as it scrolls and highlights.
#include <gtest/gtest.h>

#include <algorithm>

#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "mesh/list_object.h"
#include "mesh/text3d.h"
#include "mesh/text3d_faces.h"
#include "mesh/text_operators.h"
#include "mesh_fixtures.h"
#include "platform/gl.h"
#include "support/gl_fixture.h"
#include "text/font3d.h"

namespace quib {
namespace {

using namespace testing;
namespace T = slots::Text3D;
namespace L = slots::List;

// The cases fit 1 / (t² + 0.01) with t held between 0 and 250. 0 and -5 give 1 / 0.01 = 100, 10
// gives 1 / 100.01, and 300 gives the same as 250.
TEST(Tesselation, GivesTheDeviation) {
  const std::pair<float, float> cases[] = {{0, 100}, {-5, 100}, {10, 1 / 100.01f},
                                           {300, 1 / 62500.01f}, {250, 1 / 62500.01f}};
  for (const auto& [t, deviation] : cases) EXPECT_FLOAT_EQ(deviationOfTesselation(t), deviation) << t;
}

// Resetting the font cache stops a font acquired in one test from being shared into the next.
class TextObjects : public test::GLTest {
 protected:
  void TearDown() override { fontCache().reset(); }
  // Assumes the first output is a K3DTextObject; ThreeDTextReadsItsSlots checks typeId before
  // relying on it.
  K3DTextObject* text() { return static_cast<K3DTextObject*>(call.output.at(0)); }
  OperatorCall call;
};

// A font size of 640 must give size 64, a tenth. The cube already in the output must be replaced,
// leaving one 3DText object.
TEST_F(TextObjects, ThreeDTextReadsItsSlots) {
  call.setFloat(T::kFontSize, 640).setText("AB").setFloat(T::kTracking, 0.5f)
      .setFloat(T::kLeading, 2).set(T::kStyle, 3).set(T::kAlignment, 1).set(T::kFont, 12)
      .setVector(T::kPosition, 1, 2, 3).setFloat(T::kExtrusion, 0.5f).setFloat(T::kTesselation, 10);
  call.output.append(makeCube());
  call.run(execute3DText);
  ASSERT_EQ(call.output.count(), 1);
  ASSERT_EQ(call.output.at(0)->typeId, kType3DText);
  EXPECT_FLOAT_EQ(text()->size, 64);
  EXPECT_EQ(text()->text, "AB");
  EXPECT_EQ(text()->lineCount, 1);
  EXPECT_EQ(text()->alignment, 1);
  EXPECT_FLOAT_EQ(text()->tracking, 0.5f);
  EXPECT_FLOAT_EQ(text()->position.z, 3);
  ASSERT_TRUE(text()->font);
  // Font 12 is the last entry; style 3 is bold italic.
  EXPECT_EQ(text()->font, acquireFont("Untitled", true, true, 1 / 100.01f, 0.5f));
  EXPECT_GT(text()->font->listBase, 0);
}

TEST_F(TextObjects, ANegativeFontIndexStaysInTheTable) {
  call.setFloat(T::kFontSize, 100).setText("x").set(T::kFont, -7);
  call.run(execute3DText);
  // Font -7 must land on the "Arial" entry. With no tesselation slot set, the deviation is 100, as
  // deviationOfTesselation gives for 0.
  EXPECT_EQ(text()->font, acquireFont("Arial", false, false, 100, 0));
}

// Size 100 becomes a scale of 10. Three lines mean two steps of size plus leading, 2 · (10 + 2) =
// 24 below the anchor. An extrusion of 1.5 spans z from -1.5 to 0.
TEST_F(TextObjects, ThreeLinesReachTwiceSizePlusLeadingBelowTheAnchor) {
  call.setFloat(T::kFontSize, 100).setText("one\ntwo\nsix").setFloat(T::kLeading, 2)
      .setFloat(T::kExtrusion, 1.5f);
  call.run(execute3DText);
  const KFont3D& font = *text()->font;
  // h is the tallest glyph at scale 10. The anchor is set from h and the 'M' glyph's y origin.
  const float h = font.maxGlyphHeight * 10;
  const float anchorY = -(h - font.metrics('M').originY * 10);
  EXPECT_EQ(text()->lineCount, 3);
  EXPECT_NEAR(text()->bounds.localMin.y, anchorY - 24, 1e-4);
  EXPECT_NEAR(text()->bounds.localMax.y, anchorY + h, 1e-4);
  EXPECT_FLOAT_EQ(text()->bounds.localMin.z, -1.5f);
  EXPECT_FLOAT_EQ(text()->bounds.localMax.z, 0);
  const float widest = std::max({textWidth(font, "one", 3), textWidth(font, "two", 3),
                                 textWidth(font, "six", 3)});
  // Width is the widest of the three lines scaled by 10. The left edge sits at minus the 'M'
  // glyph's x origin.
  EXPECT_NEAR(text()->bounds.localMax.x - text()->bounds.localMin.x, widest * 10, 1e-4);
  EXPECT_NEAR(text()->bounds.localMin.x, -font.metrics('M').originX * 10, 1e-4);
}

// Without a font the bounds keep the unit box from -1 to 1. With alignment 2 and size 2, the right
// edge sits at minus the 'M' glyph's x origin times 2, and the width is the line width times 2.
TEST_F(TextObjects, AlignmentMovesTheBoundsAndTextWithoutAFontKeepsTheUnitBox) {
  K3DTextObject plain;
  plain.setText("abc");
  EXPECT_FLOAT_EQ(plain.bounds.localMin.x, -1);
  EXPECT_FLOAT_EQ(plain.bounds.localMax.y, 1);
  K3DTextObject right("Arial", false, false, 100, 0);
  right.alignment = 2;
  right.setText("ab");
  right.setSize(2);
  const float w = textWidth(*right.font, "ab", 2) * 2;
  EXPECT_NEAR(right.bounds.localMax.x, -right.font->metrics('M').originX * 2, 1e-5);
  EXPECT_NEAR(right.bounds.localMax.x - right.bounds.localMin.x, w, 1e-5);
}

TEST_F(TextObjects, TheDrawnBoxHoldsEveryGlyphAndIsExactInDepth) {
  // Italic overhangs and descenders stray outside the advances the bounds
  // count; the box pads them across the line, and the shadows that end
  // past it need its depth exact.
  K3DTextObject t("Arial", false, true, 0.01f, 0.5f);
  t.setText("fjW\nAy,");
  t.setSize(2);
  t.SetTransform({1, 2, 3, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  WorldBox box;
  // Every text triangle, put through the world transform, must lie inside the box in x and y, and
  // the box's z must match the vertices within 1e-4.
  ASSERT_TRUE(t.GrowDrawnBox(box));
  const float at[3] = {t.position.x, t.position.y, t.position.z};
  const IndexedTriangles mesh =
      textTriangles(t.font.get(), t.text.c_str(), at, t.size, t.tracking, t.leading, t.alignment);
  ASSERT_FALSE(mesh.vertices.empty());
  float lowZ = 1e9f, highZ = -1e9f;
  for (const GlyphVertex& v : mesh.vertices) {
    const Vec4 p = t.transform.world.applyPoint({v.x, v.y, v.z, 1});
    EXPECT_GE(p.x, box.low.x);
    EXPECT_LE(p.x, box.high.x);
    EXPECT_GE(p.y, box.low.y);
    EXPECT_LE(p.y, box.high.y);
    lowZ = std::min(lowZ, p.z), highZ = std::max(highZ, p.z);
  }
  EXPECT_NEAR(box.low.z, lowZ, 1e-4);
  EXPECT_NEAR(box.high.z, highZ, 1e-4);
  t.visible = false;  // draws nothing, so grows nothing
  WorldBox none;
  // A hidden object still returns true but leaves the box empty.
  EXPECT_TRUE(t.GrowDrawnBox(none));
  EXPECT_TRUE(none.empty());
}

TEST_F(TextObjects, CopiesShareTheFont) {
  K3DTextObject source("Arial", false, false, 100, 0.5f);
  source.setText("hi\nyou");
  source.tracking = 0.25f;
  source.setSize(3);
  // The copy must share the font pointer and carry text, line count, size, tracking, and the
  // extrusion given to the constructor.
  auto copy = source.CreateObject();
  source.CopyTo(copy.get(), CopyAll);
  auto& c = static_cast<K3DTextObject&>(*copy);
  EXPECT_EQ(c.font, source.font);
  EXPECT_EQ(c.text, "hi\nyou");
  EXPECT_EQ(c.lineCount, 2);
  EXPECT_FLOAT_EQ(c.size, 3);
  EXPECT_FLOAT_EQ(c.tracking, 0.25f);
  EXPECT_FLOAT_EQ(c.extrusion, 0.5f);
  // Copying into a cube must change nothing; the call only has to return without harm.
  source.CopyTo(makeCube().get(), CopyAll);  // another type: nothing
}

TEST_F(TextObjects, RendersInEveryPassAndNothingWhenHidden) {
  K3DTextObject t("Arial", false, false, 100, 0);
  t.setText("A\x01\x1f" "B");  // controls inside the line are skipped
  // Render must succeed in passes 0, 1 and 2, return false once hidden, and leave no GL error.
  for (int pass : {0, 1, 2}) EXPECT_TRUE(t.Render(nullptr, 0, 0, pass)) << pass;
  t.visible = 0;
  EXPECT_FALSE(t.Render(nullptr, 0, 0, 0));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The object draws its whole text as one compiled list; it must look
// exactly as the glyph lists draw it, and follow changes to the text.
TEST_F(TextObjects, TheCompiledTextLooksLikeTheGlyphLists) {
  // The ortho box covers x from -1 to 15 and y from -8 to 3, wide enough for both lines drawn at x
  // = 7.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 15, -8, 3, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  K3DTextObject t("Arial", false, false, 0.01f, 0.3f);
  t.tracking = 0.1f;
  t.leading = 0.5f;
  t.alignment = 1;
  t.position = {7, 0, 0, 0};
  t.setText("Quib\n\x01" "fonts");
  t.setSize(2);
  KMaterial unlit;
  unlit.lightMode = 0;
  t.material.reset(new KMaterial(unlit));
  // Each frame clears to black and reads back. One path draws the glyph lists directly with the
  // same material; the other goes through Render.
  auto frame = [&](bool glyphLists) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (glyphLists) {
      unlit.apply(0);
      const float at[3] = {7, 0, 0};
      drawText(t.font.get(), t.text.c_str(), at, 2, 0.1f, 0.5f, 1);
      unlit.restore();
    } else {
      t.Render(nullptr, 0, 0, 0);
    }
    return test::readBack();
  };
  const RgbaImage lists = frame(true), compiled = frame(false);
  int differing = 0, lit = 0;
  // Stepping by 4 reads only the red byte of each RGBA pixel. A pixel differs when red is more
  // than 8 levels apart.
  for (size_t i = 0; i < lists.pixels.size(); i += 4) {
    lit += lists.pixels[i] > 0 ? 1 : 0;
    differing += std::abs(lists.pixels[i] - compiled.pixels[i]) > 8 ? 1 : 0;
  }
  // More than 1000 lit pixels proves text was drawn. After setText("Quib"), fewer than 3/4 of them
  // staying lit shows Render drew the new text, not the old list.
  EXPECT_GT(lit, 1000);
  EXPECT_LE(differing, 10);  // edge pixels may round differently
  t.setText("Quib");
  const RgbaImage shorter = frame(false);
  int litNow = 0;
  for (size_t i = 0; i < shorter.pixels.size(); i += 4) litNow += shorter.pixels[i] > 0 ? 1 : 0;
  EXPECT_LT(litNow, lit * 3 / 4);
}

// What the draw may leave out, for views and cull states.
struct HiddenCase {
  const char* name;
  float turnY;       // degrees about y
  bool perspective;
  bool cullOn;
  int cullMode, frontFace;
  uint8_t hidden;
};

class TextFaces : public test::GLTest {};  // reads the matrices of a current context

// Each case's mask must match what the rasteriser would cull. A turn of 90 degrees leaves nothing
// out, and culling both sides drops all faces.
TEST_F(TextFaces, OnlyWhatTheRasteriserDropsIsLeftOut) {
  const HiddenCase cases[] = {
      {"front, ortho", 0, false, true, GL_BACK, GL_CCW, kTextBacks | kTextSides},
      {"front, ortho, no culling", 0, false, false, GL_BACK, GL_CCW, kTextSides},
      // A turn leaves z in x by rounding: the sides are kept.
      {"turned round, ortho", 180, false, true, GL_BACK, GL_CCW, kTextFronts},
      {"front, clockwise fronts", 0, false, true, GL_BACK, GL_CW, kTextFronts | kTextSides},
      {"front, culling fronts", 0, false, true, GL_FRONT, GL_CCW, kTextFronts | kTextSides},
      {"culling both", 30, true, true, GL_FRONT_AND_BACK, GL_CCW, kAllTextFaces},
      {"slightly turned, ortho", 5, false, true, GL_BACK, GL_CCW, kTextBacks},
      {"front, perspective", 0, true, true, GL_BACK, GL_CCW, kTextBacks},
      {"edge-on", 90, false, true, GL_BACK, GL_CCW, 0},
      {"turned round, perspective", 180, true, true, GL_BACK, GL_CCW, kTextFronts},
  };
  for (const HiddenCase& c : cases) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (c.perspective) {
      glFrustum(-1, 1, -1, 1, 1, 100);
    } else {
      glOrtho(-10, 10, -10, 10, -10, 10);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (c.perspective) glTranslatef(0, 0, -20);
    if (c.turnY != 0) glRotatef(c.turnY, 0, 1, 0);
    FaceCullState state = currentFaceCullState();
    state.cullOn = c.cullOn;
    state.cullMode = c.cullMode;
    state.frontFace = c.frontFace;
    EXPECT_EQ(hiddenTextFaces(state, 0, -0.5f), c.hidden) << c.name;
    // With fixedFunction false the mask must be 0, whatever the cull state says.
    state.fixedFunction = false;
    EXPECT_EQ(hiddenTextFaces(state, 0, -0.5f), 0) << c.name << ", under a program";
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Seen from between the planes (a camera inside the extrusion) both
  // face away.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 0.01, 100);
  FaceCullState inside = currentFaceCullState();
  inside.cullOn = true;
  inside.cullMode = GL_BACK;
  inside.frontFace = GL_CCW;
  EXPECT_EQ(hiddenTextFaces(inside, 1, -1), kTextFronts | kTextBacks);
  glLoadIdentity();
}

// Leaving faces out must not change a pixel: the object against every
// triangle of its text drawn as it is, lit, in views that show fronts,
// backs and sides, with each cull mode.
TEST_F(TextObjects, LeavingHiddenFacesOutChangesNoPixel) {
  K3DTextObject t("Arial", false, false, 0.01f, 0.4f);
  t.position = {-6, 0, 0.5f, 0};
  t.setText("Qu\xEF" "b 3D\n&fonts");
  t.setSize(2.5f);
  KMaterial lit;
  lit.diffuse = {0.8f, 0.6f, 0.3f, 1};
  const float at[3] = {-6, 0, 0.5f};
  // More than 300 indices ensures the text has real geometry to compare.
  const IndexedTriangles whole = textTriangles(t.font.get(), t.text.c_str(), at, 2.5f, 0, 0, 0);
  ASSERT_GT(whole.indices.size(), 300u);
  const float light[4] = {0.3f, 0.5f, 1, 0}, behind[4] = {-0.4f, -0.2f, -1, 0};
  const float white[4] = {1, 1, 1, 1};
  // The second light's diffuse is set white here and put back to black at the end, so later tests
  // see it unchanged.
  glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
  auto frame = [&](bool object, int cullMode) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT1, GL_POSITION, behind);
    // Both paths use a copy of the same material with the cull mode under test, so only face
    // skipping can differ.
    lit.state.cullMode = cullMode;
    t.material.reset(new KMaterial(lit));
    if (object) {
      t.Render(nullptr, 0, 0, 0);
    } else {
      lit.apply(0);
      glBegin(GL_TRIANGLES);
      for (uint32_t i : whole.indices) {
        const GlyphVertex& v = whole.vertices[i];
        glNormal3f(v.nx, v.ny, v.nz);
        glVertex3f(v.x, v.y, v.z);
      }
      glEnd();
      lit.restore();
    }
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_DEPTH_TEST);
    return test::readBack();
  };
  struct View {
    const char* name;
    bool perspective;
    float turnX, turnY;
  };
  const View views[] = {{"front, ortho", false, 0, 0},
                        {"behind, ortho", false, 0, 180},
                        {"front, perspective", true, 0, 0},
                        {"above and aside, perspective", true, 35, -40},
                        {"behind, perspective", true, 10, 160}};
  for (const View& view : views) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (view.perspective) {
      glFrustum(-1, 1, -1, 1, 2, 100);
    } else {
      glOrtho(-8, 8, -8, 8, -10, 10);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (view.perspective) glTranslatef(0, 0, -16);
    glRotatef(view.turnX, 1, 0, 0);
    glRotatef(view.turnY, 0, 1, 0);
    // Cull modes 0, 1 and 2 are each checked under every view.
    for (int cull : {0, 1, 2}) {
      const RgbaImage expected = frame(false, cull), drawn = frame(true, cull);
      int inked = 0, differing = 0;
      for (size_t i = 0; i < expected.pixels.size(); ++i) {
        // Only the red, green and blue bytes count as ink, since alpha is left out by i % 4 < 3.
        inked += i % 4 < 3 && expected.pixels[i] > 0 ? 1 : 0;
        differing += expected.pixels[i] != drawn.pixels[i] ? 1 : 0;
      }
      EXPECT_GT(inked, 200) << view.name << ", cull mode " << cull;
      EXPECT_EQ(differing, 0) << view.name << ", cull mode " << cull;
    }
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const float black[4] = {0, 0, 0, 1};
  glLightfv(GL_LIGHT1, GL_DIFFUSE, black);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Lists.

// One text column, no highlights.
void fillList(KListObject& list, const std::string& text, int visible) {
  list.visibleElements = visible;
  list.setText(text);
  list.elements[0].type = 1;
  list.rowOffset = {0, -2, 0, 0};
  list.scrollVector = {1, 1, 1, 0};
  list.hoverType = 0;
  list.selectionType = 0;
  list.hoverPos = list.selectionPos = -100;
}

// "|" splits fields and "\n" splits lines. Empty fields are kept, fieldsOf past the last line is
// empty, and 5000 newlines stop at kMostLines.
TEST(ListText, FindsLinesAndFields) {
  KListObject list;
  list.setText("Radio|FM 101|3\n|x|\nlast\n");
  EXPECT_EQ(list.lineCount, 4);  // a trailing newline adds an empty line
  const auto radio = list.fieldsOf(0);
  ASSERT_EQ(radio.size(), 3u);
  EXPECT_EQ(radio[1], "FM 101");
  EXPECT_EQ(radio[2], "3");
  const auto empties = list.fieldsOf(1);
  ASSERT_EQ(empties.size(), 3u);
  EXPECT_EQ(empties[0], "");
  EXPECT_EQ(empties[1], "x");
  EXPECT_EQ(list.fieldsOf(3).size(), 1u);
  EXPECT_TRUE(list.fieldsOf(4).empty());
  list.setText(std::string(5000, '\n'));
  EXPECT_EQ(list.lineCount, KListObject::kMostLines);
}

TEST(ListCells, AFractionalScrollShowsTheNextLinesShifted) {
  KListObject list;
  fillList(list, "l0\nl1\nl2\nl3\nl4\nl5", 3);
  list.scrollPos = 2.25f;
  list.rowOffset = {0.5f, -2, 4, 0};
  list.scrollVector = {1, -1, 0, 0};
  const auto cells = list.visibleCells();
  ASSERT_EQ(cells.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(cells[r].line, 2 + r);
    EXPECT_EQ(cells[r].field, std::string("l").append(std::to_string(2 + r)));
    EXPECT_FLOAT_EQ(cells[r].position.x, 0.5f * r + 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(cells[r].position.y, -2.0f * r + 0.25f * 2);
    EXPECT_FLOAT_EQ(cells[r].position.z, 4.0f * r);
  }
  list.scrollPos = 4.5f;  // rows past the text are left out
  EXPECT_EQ(list.visibleCells().size(), 2u);
  list.scrollPos = -1;
  EXPECT_EQ(list.visibleCells().front().line, 0);
  list.scrollPos = 1e30f;
  EXPECT_TRUE(list.visibleCells().empty());
  list.scrollPos = -3;  // rows before the text are left out too
  list.visibleElements = INT32_MAX;
  const auto all = list.visibleCells();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all.front().row, 3);
  EXPECT_EQ(all.front().line, 0);
}

// At scroll 2, hover 3.5 falls between rows 1 and 2, weighting each by 0.5. Red becomes 0.5 and
// size becomes 2, halfway between 1 and 3. Only row 2 takes style 1, and alpha stays 0.5.
TEST(ListCells, HoverWeighsTwoRowsAndStylesTheNearest) {
  KListObject list;
  fillList(list, "a\nb\nc\nd\ne\nf", 4);
  list.scrollPos = 2;
  list.hoverPos = 3.5f;
  list.hoverType = 2;
  list.hoverColor = {1, 1, 1, 1};
  list.elements[0].color = {0, 0, 0, 0.5f};
  list.styles[0].size = 1;
  list.styles[1].size = 3;
  const auto cells = list.visibleCells();
  ASSERT_EQ(cells.size(), 4u);
  const float expectedRed[] = {0, 0.5f, 0.5f, 0};
  const float expectedSize[] = {1, 2, 2, 1};
  const int expectedStyle[] = {0, 0, 1, 0};
  for (int r = 0; r < 4; ++r) {
    EXPECT_FLOAT_EQ(cells[r].look.color[0], expectedRed[r]) << r;
    EXPECT_FLOAT_EQ(cells[r].look.color[3], 0.5f) << r;  // alpha stays
    EXPECT_FLOAT_EQ(cells[r].look.size, expectedSize[r]) << r;
    EXPECT_EQ(cells[r].look.style, expectedStyle[r]) << r;
  }
}

TEST(ListCells, SelectionBlendsOnTopOfTheHover) {
  KListObject list;
  fillList(list, "a\nb\nc", 3);
  list.hoverPos = 1;
  list.hoverColor = {1, 0, 0, 1};
  list.selectionPos = 1.25f;
  list.selectionColor = {0, 0, 1, 1};
  list.selectionType = 3;
  list.elements[0].color = {0, 0, 0, 1};
  const auto cells = list.visibleCells();
  EXPECT_FLOAT_EQ(cells[1].look.color[0], 0.25f);   // hover red, then 3/4 of the way to blue
  EXPECT_FLOAT_EQ(cells[1].look.color[2], 0.75f);
  EXPECT_FLOAT_EQ(cells[2].look.color[2], 0.25f);
  EXPECT_EQ(cells[1].look.style, 2);
  EXPECT_EQ(cells[2].look.style, 0);
}

class ListOperator : public TextObjects {
 protected:
  KListObject* list() { return static_cast<KListObject*>(call.output.at(0)); }
};

// Font size 55 is read as 5.5. Colour 0x80FF0000 becomes red 1 with alpha 128 / 255. Scroll vector
// (0.2, -3, 0) is stored as (1, -1, 0).
TEST_F(ListOperator, ReadsItsSlots) {
  call.set(L::kVisibleElements, 4).setText("a|b\nc")
      .setFloat(L::styleSlot(1, L::kFontSize), 55).set(L::styleSlot(1, L::kFont), 3)
      .setFloat(L::styleSlot(1, L::kTesselation), 10)
      .setVector(L::elementSlot(2, L::kElementPos), 1, 2, 3)
      .set(L::elementSlot(2, L::kElementType), 4)
      .set(L::elementSlot(2, L::kElementColor), static_cast<int32_t>(0x80FF0000))
      .setVector(L::kOffset, 0, -1, 0).setFloat(L::kScrollPos, 1.5f)
      .setVector(L::kScrollVector, 0.2f, -3, 0).setFloat(L::kHoverPos, 2)
      .set(L::kHoverType, 3).set(L::kSelectionType, 0);
  call.run(executeList);
  ASSERT_EQ(call.output.count(), 1);
  ASSERT_EQ(list()->typeId, kTypeList);
  EXPECT_EQ(list()->visibleElements, 4);
  EXPECT_EQ(list()->lineCount, 2);
  EXPECT_FLOAT_EQ(list()->styles[1].size, 5.5f);
  EXPECT_EQ(list()->styles[1].font, 3);
  EXPECT_FLOAT_EQ(list()->styles[1].deviation, 1 / 100.01f);
  EXPECT_EQ(list()->elements[2].type, 4);
  EXPECT_FLOAT_EQ(list()->elements[2].position.y, 2);
  EXPECT_FLOAT_EQ(list()->elements[2].color[0], 1);
  EXPECT_NEAR(list()->elements[2].color[3], 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(list()->rowOffset.y, -1);
  EXPECT_FLOAT_EQ(list()->scrollPos, 1.5f);
  EXPECT_FLOAT_EQ(list()->scrollVector.x, 1);
  EXPECT_FLOAT_EQ(list()->scrollVector.y, -1);
  EXPECT_FLOAT_EQ(list()->scrollVector.z, 0);
  EXPECT_EQ(list()->hoverType, 3);
  EXPECT_FALSE(list()->iconTemplate);
  // An all-zero scroll vector is read back with x = 1.
  call.setVector(L::kScrollVector, 0, 0, 0);
  call.run(executeList);
  EXPECT_FLOAT_EQ(list()->scrollVector.x, 1);
}

// An icon column of type 4 reads field "3", so the atlas index must be 3. Its colour 0xFF00FF00
// turns the template's diffuse green.
TEST_F(ListOperator, DrawsTextAndIconColumnsAndLeavesNoTextureMatrixBehind) {
  KTexture atlas;
  atlas.atlasX = 4;
  atlas.atlasY = 4;
  atlas.hasImage = true;  // binding pushes its atlas matrix
  auto icon = makeCube();
  icon->material.reset(new KMaterial);
  icon->material->textures[0] = &atlas;
  call.addInput().append(std::move(icon));
  call.set(L::kVisibleElements, 2).setText("Radio|FM 101|3")
      .setFloat(L::styleSlot(0, L::kFontSize), 10)
      .set(L::elementSlot(0, L::kElementType), 1).set(L::elementSlot(1, L::kElementType), 1)
      .set(L::elementSlot(2, L::kElementType), 4)
      .set(L::elementSlot(2, L::kElementColor), static_cast<int32_t>(0xFF00FF00))
      .setFloat(L::kHoverPos, -10).setFloat(L::kSelectionPos, -10);  // no highlighted row
  call.run(executeList);
  ASSERT_TRUE(list()->iconTemplate);
  ASSERT_TRUE(list()->iconTemplate->material);
  auto material = std::make_unique<KMaterial>();
  material->textures[0] = &atlas;
  list()->material.reset(material.release());
  GLint depthBefore = 0, depthAfter = 0;
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depthBefore);
  // Forty frames must leave the texture stack depth as before, so each atlas matrix pushed by a
  // bind is popped.
  for (int frame = 0; frame < 40; ++frame) EXPECT_TRUE(list()->Render(nullptr, 0, 0, 0));
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depthAfter);
  EXPECT_EQ(depthAfter, depthBefore);
  EXPECT_EQ(atlas.atlasIndex, 3);
  EXPECT_FLOAT_EQ(list()->iconTemplate->material->diffuse[1], 1);
  EXPECT_FLOAT_EQ(list()->iconTemplate->material->diffuse[0], 0);
  // Only the style the text columns use has a font loaded.
  EXPECT_TRUE(list()->fonts[0]);
  EXPECT_FALSE(list()->fonts[1]);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Copies carry the template and the fonts.
  auto copy = list()->CreateObject();
  list()->CopyTo(copy.get(), CopyAll);
  auto& c = static_cast<KListObject&>(*copy);
  EXPECT_EQ(c.fonts[0], list()->fonts[0]);
  ASSERT_TRUE(c.iconTemplate);
  EXPECT_NE(c.iconTemplate.get(), list()->iconTemplate.get());
  EXPECT_EQ(c.fieldsOf(0)[1], "FM 101");
}

// With zero visible rows there are no cells, yet Render still returns true and leaves lighting
// disabled.
TEST_F(ListOperator, NoRowsDrawsNothingYetRestores) {
  call.set(L::kVisibleElements, 0).setText("a");
  call.run(executeList);
  EXPECT_TRUE(list()->visibleCells().empty());
  EXPECT_TRUE(list()->Render(nullptr, 0, 0, 0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

}  // namespace
}  // namespace quib
