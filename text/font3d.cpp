// Outline fonts: each character of a face extruded, compiled into one
// display list that ends with the pen's move.
#include "text/font3d.h"

#include <algorithm>

#include "engine/log.h"
#include "platform/gl.h"
#include "text/font_library.h"
#include "text/glyph_mesh.h"

namespace quib {

namespace {

GlyphMetricsFloat metricsOf(const GlyphMesh& mesh) {
  GlyphMetricsFloat m;
  m.blackBoxX = mesh.maxX - mesh.minX;
  m.blackBoxY = mesh.maxY - mesh.minY;
  m.originX = mesh.minX;
  m.originY = mesh.maxY;
  m.cellIncX = mesh.advance;
  return m;
}

// One run of triangles: the driver draws a glyph in one go.
void compileGlyph(GLuint list, const std::vector<GlyphVertex>& triangles, float advance) {
  glNewList(list, GL_COMPILE);
  if (!triangles.empty()) {
    glBegin(GL_TRIANGLES);
    for (const GlyphVertex& v : triangles) {
      glNormal3f(v.nx, v.ny, v.nz);
      glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
  }
  glTranslatef(advance, 0, 0);
  glEndList();
}

}  // namespace

KFont3D::KFont3D(const char* faceName, bool bold, bool italic, float deviation, float extrusion)
    : key(fontKey(faceName, bold, italic, deviation, extrusion)) {
  if (!faceName) return;
  listBase = -1;
  std::unique_ptr<FontFace> face = FontFace::open(faceName, bold, italic);
  if (!face) return;  // no face at all: logged where it failed
  const GLuint base = glGenLists(kOutlineCharCount);
  if (base == 0) {
    log("Outline font %s: no display lists.\n", faceName);
    return;
  }
  GlyphExtruder extruder;
  int unfilled = 0;
  for (int i = 0; i < kOutlineCharCount; ++i) {
    const auto c = static_cast<uint8_t>(kFirstOutlineChar + i);
    const GlyphMesh mesh = extruder.extrude(glyphShape(*face, c, deviation), extrusion);
    if (mesh.failed) ++unfilled;
    glyphs[i] = metricsOf(mesh);
    maxGlyphHeight = std::max(maxGlyphHeight, glyphs[i].blackBoxY);
    const std::vector<GlyphVertex> triangles = mesh.triangles();
    compileGlyph(base + i, triangles, mesh.advance);
    geometry_[i] = indexTriangles(triangles);
  }
  if (unfilled > 0) log("Outline font %s: %d glyphs could not be filled.\n", faceName, unfilled);
  listBase = static_cast<int32_t>(base);
}

KFont3D::~KFont3D() {
  if (listBase > 0) glDeleteLists(static_cast<GLuint>(listBase), kOutlineCharCount);
}

}  // namespace quib
