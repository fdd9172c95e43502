// Lines and multi-line texts drawn with an outline font's display lists.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gl.h"
#include "text/font3d.h"

namespace quib {

namespace {

// Bytes below kFirstOutlineChar have no display list in the font.
bool drawable(uint8_t c) { return c >= kFirstOutlineChar; }

// The length of a line of text: up to '\n' or the terminating zero.
int lineLength(const char* line) {
  const char* end = std::strchr(line, '\n');
  return end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
}

}  // namespace

// The count is the number of '\n' plus one: "" gives 1, and a trailing newline adds an empty last
// line.
int lineCount(const char* text) {
  if (!text) return 0;
  int lines = 1;
  for (const char* c = text; *c; ++c) lines += *c == '\n' ? 1 : 0;
  return lines;
}

// Sums cellIncX over the drawable bytes among the first length, stopping early at a zero byte.
// Tracking is not included; callers add it per gap.
float textWidth(const KFont3D& font, const char* text, int length) {
  float width = 0;
  if (!text) return width;
  for (int i = 0; i < length && text[i] != 0; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (drawable(c)) width += font.metrics(c).cellIncX;
  }
  return width;
}

void drawLine(int32_t listBase, const float position[3], float size, float tracking,
              const char* text, int length) {
  // A list base of 0 or less means the font has no lists.
  if (!text || listBase <= 0 || length <= 0) return;
  // Characters below 32 would call lists that are not this font's.
  std::vector<uint8_t> glyphs;
  glyphs.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (drawable(c)) glyphs.push_back(c);
  }
  if (glyphs.empty()) return;
  glPushMatrix();
  glTranslatef(position[0], position[1], position[2]);
  glScalef(size, size, 1);
  glPushAttrib(GL_LIST_BIT | GL_POLYGON_BIT);
  // Byte c then calls list listBase + c - kFirstOutlineChar. The attribute push restores the
  // caller's list base afterwards.
  glListBase(static_cast<GLuint>(listBase - kFirstOutlineChar));
  // Each list moves the pen by its own advance. Without tracking, one call draws the whole line.
  // Otherwise the extra step is added after each glyph, in glyph units, because glScalef is
  // already applied.
  if (tracking == 0) {
    glCallLists(static_cast<GLsizei>(glyphs.size()), GL_UNSIGNED_BYTE, glyphs.data());
  } else {
    for (uint8_t c : glyphs) {
      glCallLists(1, GL_UNSIGNED_BYTE, &c);
      glTranslatef(tracking, 0, 0);
    }
  }
  glPopAttrib();
  glPopMatrix();
}

namespace {

// Each line of the text where drawText puts it: split at '\n', aligned,
// each following the last by size + leading downwards.
template <typename DrawLine>
void forEachLine(const KFont3D& font, const char* text, const float position[3], float size,
                 float tracking, float leading, int alignment, DrawLine draw) {
  // Left alignment (0) moves the start left by 'M''s originX times size; the other alignments
  // start at position.
  const float startX = alignment == 0 ? position[0] - font.metrics('M').originX * size : position[0];
  float y = position[1];
  for (const char* line = text;;) {
    const int length = lineLength(line);
    // gaps counts the bytes of the line minus one: "abc" has 2.
    const int gaps = length < 2 ? 0 : length - 1;
    const float width = textWidth(font, line, length);
    float offset = 0;
    // The offset is in glyph units and is scaled by size below. Centring width 3 with tracking 0.1
    // over 2 gaps gives -1.6.
    if (alignment == 1) offset = (-width - tracking * gaps) / 2;
    if (alignment == 2) offset = -width - tracking * gaps;
    const float lineAt[3] = {startX + size * offset, y, position[2]};
    draw(lineAt, line, length);
    // line[length] is either '\n' or the terminator, so a text ending in '\n' still lays out a
    // final empty line.
    if (line[length] != '\n') break;
    line += length + 1;
    y -= size + leading;
  }
}

}  // namespace

void drawText(const KFont3D* font, const char* text, const float position[3], float size,
              float tracking, float leading, int alignment) {
  if (!font || !text || font->listBase <= 0) return;
  forEachLine(*font, text, position, size, tracking, leading, alignment,
              [&](const float at[3], const char* line, int length) {
                drawLine(font->listBase, at, size, tracking, line, length);
              });
}

IndexedTriangles textTriangles(const KFont3D* font, const char* text, const float position[3],
                               float size, float tracking, float leading, int alignment) {
  IndexedTriangles mesh;
  if (!font || !text || font->listBase <= 0) return mesh;
  forEachLine(*font, text, position, size, tracking, leading, alignment,
              [&](const float at[3], const char* line, int length) {
                // The mesh repeats what the lists and glScalef(size, size, 1) do: x and y are
                // scaled by size and z is not, and the pen advances by cellIncX plus tracking.
                float pen = 0;  // in glyph units, as the lists move it
                for (int i = 0; i < length; ++i) {
                  const auto c = static_cast<uint8_t>(line[i]);
                  if (!drawable(c)) continue;
                  const IndexedTriangles& glyph = font->geometry(c);
                  const auto first = static_cast<uint32_t>(mesh.vertices.size());
                  for (const GlyphVertex& v : glyph.vertices) {
                    mesh.vertices.push_back({at[0] + size * (pen + v.x), at[1] + size * v.y,
                                             at[2] + v.z, v.nx, v.ny, v.nz});
                  }
                  // Each glyph's indices start at 0, so they are shifted past the vertices already
                  // in the mesh.
                  for (uint32_t index : glyph.indices) mesh.indices.push_back(first + index);
                  pen += font->metrics(c).cellIncX;
                  if (tracking != 0) pen += tracking;
                }
              });
  return mesh;
}

}  // namespace quib
