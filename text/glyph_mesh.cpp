// Filling glyph outlines with the GLU tessellator and extruding them.
#include "text/glyph_mesh.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "platform/gl.h"

namespace quib {

namespace {

// Joints of a flattened curve turn by less than this; sharper turns are
// corners, where each side keeps its own normal.
const double kSmoothJointCosine = std::cos(40.0 * 3.14159265358979323846 / 180.0);

using Point3 = std::array<double, 3>;

GlyphPrimitiveKind kindOf(GLenum type) {
  switch (type) {
    case GL_TRIANGLE_FAN: return GlyphPrimitiveKind::Fan;
    case GL_TRIANGLE_STRIP: return GlyphPrimitiveKind::Strip;
    default: return GlyphPrimitiveKind::Triangles;
  }
}

struct TessPrimitive {
  GlyphPrimitiveKind kind;
  std::vector<const Point3*> points;
};

}  // namespace

// One GLU tessellator, reused for every glyph of a font.
struct GlyphExtruder::Tessellator {
  GLUtesselator* glu = gluNewTess();
  std::vector<Point3> points;   // the outline's vertices, fixed while tessellating
  std::deque<Point3> combined;  // vertices made at crossings
  std::vector<TessPrimitive> out;
  bool error = false;

  ~Tessellator() {
    if (glu) gluDeleteTess(glu);
  }

  static Tessellator& of(void* data) { return *static_cast<Tessellator*>(data); }
  static void GLAPIENTRY begin(GLenum type, void* data) { of(data).out.push_back({kindOf(type), {}}); }
  static void GLAPIENTRY vertex(void* vertexData, void* data) {
    Tessellator& t = of(data);
    if (!t.out.empty()) t.out.back().points.push_back(static_cast<const Point3*>(vertexData));
  }
  static void GLAPIENTRY combine(GLdouble coords[3], void*[4], GLfloat[4], void** result,
                                 void* data) {
    Tessellator& t = of(data);
    t.combined.push_back({coords[0], coords[1], coords[2]});
    *result = &t.combined.back();
  }
  static void GLAPIENTRY failure(GLenum, void* data) { of(data).error = true; }

  void install() {
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&begin));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertex));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&failure));
    // TrueType fills by the non-zero rule; the normal fixes the output's
    // winding: counter-clockwise seen from +z.
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(glu, 0, 0, 1);
  }

  // The filled area as fans, strips and triangles.
  bool fill(const GlyphShape& shape) {
    points.clear();
    combined.clear();
    out.clear();
    error = false;
    for (const auto& contour : shape.contours) {
      for (const OutlinePoint& p : contour) points.push_back({p[0], p[1], 0});
    }
    size_t next = 0;
    gluTessBeginPolygon(glu, this);
    for (const auto& contour : shape.contours) {
      gluTessBeginContour(glu);
      for (size_t i = 0; i < contour.size(); ++i, ++next) {
        gluTessVertex(glu, points[next].data(), &points[next]);
      }
      gluTessEndContour(glu);
    }
    gluTessEndPolygon(glu);
    return !error;
  }
};

GlyphExtruder::GlyphExtruder() : tess_(std::make_unique<Tessellator>()) {
  if (tess_->glu) tess_->install();
}

GlyphExtruder::~GlyphExtruder() = default;

namespace {

GlyphVertex vertexAt(double x, double y, float z, float nx, float ny, float nz) {
  return {static_cast<float>(x), static_cast<float>(y), z, nx, ny, nz};
}

struct Normal2 {
  double x = 0, y = 0;
};

// The outward normal of the edge from a to b.
Normal2 edgeNormal(const OutlinePoint& a, const OutlinePoint& b, bool fillsRight) {
  double dx = b[0] - a[0], dy = b[1] - a[1];
  const double l = std::hypot(dx, dy);
  if (l == 0) return {};
  dx /= l;
  dy /= l;
  // The filled side right of the travel puts the outside on its left.
  return fillsRight ? Normal2{-dy, dx} : Normal2{dy, -dx};
}

bool smoothJoint(const Normal2& a, const Normal2& b) {
  return a.x * b.x + a.y * b.y >= kSmoothJointCosine;
}

Normal2 mean(const Normal2& a, const Normal2& b) {
  Normal2 m{a.x + b.x, a.y + b.y};
  const double l = std::hypot(m.x, m.y);
  return l > 0 ? Normal2{m.x / l, m.y / l} : a;
}

// The back face: the front's triangles turned over, at depth back.
GlyphPrimitive backOf(const TessPrimitive& front, float back) {
  GlyphPrimitive p;
  auto add = [&](const Point3* q) { p.vertices.push_back(vertexAt((*q)[0], (*q)[1], back, 0, 0, -1)); };
  const std::vector<const Point3*>& v = front.points;
  if (front.kind == GlyphPrimitiveKind::Fan && !v.empty()) {
    p.kind = GlyphPrimitiveKind::Fan;
    add(v[0]);
    for (size_t i = v.size() - 1; i >= 1; --i) add(v[i]);
    return p;
  }
  p.kind = GlyphPrimitiveKind::Triangles;
  if (front.kind == GlyphPrimitiveKind::Strip) {
    for (size_t i = 0; i + 2 < v.size(); ++i) {  // strip triangle i, turned over
      const bool even = i % 2 == 0;
      add(v[i + 2]);
      add(even ? v[i + 1] : v[i]);
      add(even ? v[i] : v[i + 1]);
    }
    return p;
  }
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    add(v[i + 2]);
    add(v[i + 1]);
    add(v[i]);
  }
  return p;
}

// One quad strip from the front edge to the back edge along points
// first .. first + count of the contour (indices wrap). Seen from outside
// each quad runs front a, front b, back b, back a.
void addSideRun(GlyphMesh& mesh, const std::vector<OutlinePoint>& contour,
                const std::vector<Normal2>& normals, size_t first, size_t count, bool closed,
                bool fillsRight, float back) {
  const size_t n = contour.size();
  GlyphPrimitive strip;
  strip.kind = GlyphPrimitiveKind::QuadStrip;
  for (size_t k = 0; k <= count; ++k) {
    const size_t i = (first + k) % n;
    const Normal2& before = normals[(i + n - 1) % n];
    const Normal2& after = normals[i];
    Normal2 normal = mean(before, after);
    if (!closed && k == 0) normal = after;
    if (!closed && k == count) normal = before;
    const auto nx = static_cast<float>(normal.x), ny = static_cast<float>(normal.y);
    const GlyphVertex front = vertexAt(contour[i][0], contour[i][1], 0, nx, ny, 0);
    const GlyphVertex rear = vertexAt(contour[i][0], contour[i][1], back, nx, ny, 0);
    strip.vertices.push_back(fillsRight ? rear : front);
    strip.vertices.push_back(fillsRight ? front : rear);
  }
  mesh.primitives.push_back(std::move(strip));
}

// The sides of one contour: one strip around a smooth contour, else one
// strip from corner to corner.
void addSides(GlyphMesh& mesh, const std::vector<OutlinePoint>& contour, bool fillsRight,
              float back) {
  const size_t n = contour.size();
  std::vector<Normal2> normals(n);  // normals[i]: the edge from point i to point i + 1
  for (size_t i = 0; i < n; ++i) normals[i] = edgeNormal(contour[i], contour[(i + 1) % n], fillsRight);
  std::vector<size_t> corners;
  for (size_t i = 0; i < n; ++i) {
    if (!smoothJoint(normals[(i + n - 1) % n], normals[i])) corners.push_back(i);
  }
  if (corners.empty()) {
    addSideRun(mesh, contour, normals, 0, n, true, fillsRight, back);
    return;
  }
  for (size_t c = 0; c < corners.size(); ++c) {
    const size_t from = corners[c], to = corners[(c + 1) % corners.size()];
    const size_t count = to > from ? to - from : to + n - from;
    addSideRun(mesh, contour, normals, from, count, false, fillsRight, back);
  }
}

void measureBlackBox(GlyphMesh& mesh, const GlyphShape& shape) {
  bool first = true;
  for (const auto& contour : shape.contours) {
    for (const OutlinePoint& p : contour) {
      const float x = static_cast<float>(p[0]), y = static_cast<float>(p[1]);
      mesh.minX = first ? x : std::min(mesh.minX, x);
      mesh.maxX = first ? x : std::max(mesh.maxX, x);
      mesh.minY = first ? y : std::min(mesh.minY, y);
      mesh.maxY = first ? y : std::max(mesh.maxY, y);
      first = false;
    }
  }
}

}  // namespace

GlyphMesh GlyphExtruder::extrude(const GlyphShape& shape, float extrusion) {
  GlyphMesh mesh;
  mesh.advance = static_cast<float>(shape.advance);
  measureBlackBox(mesh, shape);
  if (shape.contours.empty()) return mesh;
  Tessellator& t = *tess_;
  if (!t.glu || !t.fill(shape)) {
    mesh.failed = true;
    return mesh;
  }
  for (const TessPrimitive& p : t.out) {
    GlyphPrimitive front{p.kind, {}};
    for (const Point3* q : p.points) front.vertices.push_back(vertexAt((*q)[0], (*q)[1], 0, 0, 0, 1));
    mesh.primitives.push_back(std::move(front));
  }
  if (!(extrusion > 0)) return mesh;
  const float back = -extrusion;
  for (const TessPrimitive& p : t.out) mesh.primitives.push_back(backOf(p, back));
  for (const auto& contour : shape.contours) addSides(mesh, contour, shape.fillsRight, back);
  return mesh;
}

std::vector<GlyphVertex> GlyphMesh::triangles() const {
  std::vector<GlyphVertex> out;
  for (const GlyphPrimitive& p : primitives) {
    const std::vector<GlyphVertex>& v = p.vertices;
    auto add = [&](size_t a, size_t b, size_t c) {
      out.push_back(v[a]);
      out.push_back(v[b]);
      out.push_back(v[c]);
    };
    switch (p.kind) {
      case GlyphPrimitiveKind::Triangles:
        for (size_t i = 0; i + 2 < v.size(); i += 3) add(i, i + 1, i + 2);
        break;
      case GlyphPrimitiveKind::Fan:
        for (size_t i = 1; i + 1 < v.size(); ++i) add(0, i, i + 1);
        break;
      case GlyphPrimitiveKind::Strip:
        for (size_t i = 0; i + 2 < v.size(); ++i) {
          if (i % 2 == 0) add(i, i + 1, i + 2);
          else add(i + 1, i, i + 2);
        }
        break;
      case GlyphPrimitiveKind::QuadStrip:  // quad (2i, 2i+1, 2i+3, 2i+2)
        for (size_t i = 0; i + 3 < v.size(); i += 2) {
          add(i, i + 1, i + 3);
          add(i, i + 3, i + 2);
        }
        break;
    }
  }
  return out;
}

static_assert(sizeof(GlyphVertex) == 6 * sizeof(float), "vertices compare as bytes");

IndexedTriangles indexTriangles(const std::vector<GlyphVertex>& triangles) {
  IndexedTriangles out;
  out.indices.reserve(triangles.size());
  // Keyed on the vertex's bytes: -0 and 0 stay apart, as they would be drawn.
  std::unordered_map<std::string_view, uint32_t> seen;
  seen.reserve(triangles.size());
  for (const GlyphVertex& v : triangles) {
    const std::string_view bytes(reinterpret_cast<const char*>(&v), sizeof v);
    const auto [at, fresh] = seen.try_emplace(bytes, static_cast<uint32_t>(out.vertices.size()));
    if (fresh) out.vertices.push_back(v);
    out.indices.push_back(at->second);
  }
  return out;
}

size_t GlyphMesh::vertexCount() const {
  size_t count = 0;
  for (const GlyphPrimitive& p : primitives) count += p.vertices.size();
  return count;
}

}  // namespace quib
