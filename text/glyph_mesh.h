// Extruded glyphs as triangles, built on the CPU from a face's outlines:
// what the outline fonts of 3D text compile into display lists. Units are
// ems (the face's em square is 1 high); the front face lies at z = 0 and
// faces +z, the back face at z = -extrusion.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quib {

class FontFace;

using OutlinePoint = std::array<double, 2>;

// One glyph's outline, unhinted, with its curves flattened to chords.
struct GlyphShape {
  std::vector<std::vector<OutlinePoint>> contours;  // closed; the first point is not repeated
  bool fillsRight = true;  // the filled side lies right of the travel (TrueType's way)
  double advance = 0;
};

// The glyph of one Windows-1252 byte (symbol faces: of their symbol code)
// with the face's synthetic style applied. No curve strays further than
// deviation from its chords; a deviation below one design unit counts as
// one. A byte the face lacks gives its missing-glyph box.
GlyphShape glyphShape(FontFace& face, uint8_t byte, float deviation);

// The face's glyph index for a byte: through Windows-1252 to Unicode, or
// through the symbol map of a symbol face (codes 0xF020.. or the byte).
uint32_t glyphIndexOfByte(FontFace& face, uint8_t byte);

struct GlyphVertex {
  float x, y, z;
  float nx, ny, nz;
};

// Triangles with each distinct vertex stored once: three indices a
// triangle, in the order the triangles came. Vertices are merged only when
// every bit of position and normal agrees, so drawing them indexed puts the
// same pixels on screen while the renderer shades each vertex once.
struct IndexedTriangles {
  std::vector<GlyphVertex> vertices;
  std::vector<uint32_t> indices;
};

IndexedTriangles indexTriangles(const std::vector<GlyphVertex>& triangles);

enum class GlyphPrimitiveKind { Triangles, Fan, Strip, QuadStrip };

// One GL primitive's vertices, in GL's order for its kind.
struct GlyphPrimitive {
  GlyphPrimitiveKind kind = GlyphPrimitiveKind::Triangles;
  std::vector<GlyphVertex> vertices;
};

struct GlyphMesh {
  // Fans, strips and triangles as the tessellator gives them for the
  // faces; one quad strip per smooth run of a contour for the sides. Every
  // face is counter-clockwise seen from outside.
  std::vector<GlyphPrimitive> primitives;
  // The black box of the outline (zero for a blank glyph) and the advance.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float advance = 0;
  bool failed = false;  // the tessellator refused the outline

  // The primitives as separate triangles, three vertices each.
  std::vector<GlyphVertex> triangles() const;
  size_t vertexCount() const;
};

// Front face, and with an extrusion above 0 the back face and the sides,
// whose normals point outwards; they are shared across the joints of a
// flattened curve and split at corners.
class GlyphExtruder {
 public:
  GlyphExtruder();
  ~GlyphExtruder();
  GlyphExtruder(const GlyphExtruder&) = delete;
  GlyphExtruder& operator=(const GlyphExtruder&) = delete;

  GlyphMesh extrude(const GlyphShape& shape, float extrusion);

 private:
  struct Tessellator;
  std::unique_ptr<Tessellator> tess_;
};

}  // namespace quib
