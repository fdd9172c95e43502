// Filling glyph outlines with the GLU tessellator and extruding them.
#include "text/glyph_mesh.h"

#include <cmath>
#include <deque>

#include "platform/gl.h"

namespace quib {

namespace {

// Joints of a flattened curve turn by less than this; sharper turns are
// corners, where each side keeps its own normal.
const double kSmoothJointCosine = std::cos(40.0 * 3.14159265358979323846 / 180.0);

using Point3 = std::array<double, 3>;

}  // namespace

// One GLU tessellator, reused for every glyph of a font. With an edge-flag
// callback GLU hands out separate triangles only.
struct GlyphExtruder::Tessellator {
  GLUtesselator* glu = gluNewTess();
  std::vector<Point3> points;     // the outline's vertices, fixed while tessellating
  std::deque<Point3> combined;    // vertices made at crossings
  std::vector<const Point3*> out;  // three per triangle
  bool error = false;

  ~Tessellator() {
    if (glu) gluDeleteTess(glu);
  }

  static Tessellator& of(void* data) { return *static_cast<Tessellator*>(data); }
  static void GLAPIENTRY begin(GLenum, void*) {}
  static void GLAPIENTRY edgeFlag(GLboolean, void*) {}
  static void GLAPIENTRY vertex(void* vertexData, void* data) {
    of(data).out.push_back(static_cast<const Point3*>(vertexData));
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
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&edgeFlag));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertex));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&failure));
    // TrueType fills by the non-zero rule; the normal fixes the output's
    // winding: counter-clockwise seen from +z.
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(glu, 0, 0, 1);
  }

  // The filled area as triangles, counter-clockwise seen from +z.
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
    if (out.size() % 3 != 0) error = true;
    return !error;
  }
};

GlyphExtruder::GlyphExtruder() : tess_(std::make_unique<Tessellator>()) {
  if (tess_->glu) tess_->install();
}

GlyphExtruder::~GlyphExtruder() = default;

namespace {

void addVertex(GlyphMesh& mesh, double x, double y, float z, float nx, float ny, float nz) {
  mesh.triangles.push_back(
      {static_cast<float>(x), static_cast<float>(y), z, nx, ny, nz});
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

// A vertex's normal for the edge given: the mean with the neighbouring
// edge's across a smooth joint, the edge's own at a corner.
Normal2 jointNormal(const Normal2& own, const Normal2& neighbour) {
  if (own.x * neighbour.x + own.y * neighbour.y < kSmoothJointCosine) return own;
  Normal2 mean{own.x + neighbour.x, own.y + neighbour.y};
  const double l = std::hypot(mean.x, mean.y);
  return l > 0 ? Normal2{mean.x / l, mean.y / l} : own;
}

void addSides(GlyphMesh& mesh, const std::vector<OutlinePoint>& contour, bool fillsRight,
              float back) {
  const size_t n = contour.size();
  std::vector<Normal2> normals(n);
  for (size_t i = 0; i < n; ++i) normals[i] = edgeNormal(contour[i], contour[(i + 1) % n], fillsRight);
  for (size_t i = 0; i < n; ++i) {
    const OutlinePoint& a = contour[i];
    const OutlinePoint& b = contour[(i + 1) % n];
    const Normal2 na = jointNormal(normals[i], normals[(i + n - 1) % n]);
    const Normal2 nb = jointNormal(normals[i], normals[(i + 1) % n]);
    // a0 b0 b1 a1 runs counter-clockwise seen from outside when the outside
    // is left of a -> b; otherwise the other way round.
    struct Corner {
      const OutlinePoint* p;
      const Normal2* n;
      float z;
    };
    Corner quad[4] = {{&a, &na, 0}, {&b, &nb, 0}, {&b, &nb, back}, {&a, &na, back}};
    if (!fillsRight) std::swap(quad[1], quad[3]);
    for (int k : {0, 1, 2, 0, 2, 3}) {
      const Corner& c = quad[k];
      addVertex(mesh, (*c.p)[0], (*c.p)[1], c.z, static_cast<float>(c.n->x),
                static_cast<float>(c.n->y), 0);
    }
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
  const bool extruded = extrusion > 0;
  mesh.triangles.reserve(t.out.size() * (extruded ? 2 : 1));
  for (const Point3* p : t.out) addVertex(mesh, (*p)[0], (*p)[1], 0, 0, 0, 1);
  if (!extruded) return mesh;
  const float back = -extrusion;
  for (size_t i = 0; i < t.out.size(); i += 3) {
    for (size_t k : {i + 2, i + 1, i}) addVertex(mesh, (*t.out[k])[0], (*t.out[k])[1], back, 0, 0, -1);
  }
  for (const auto& contour : shape.contours) addSides(mesh, contour, shape.fillsRight, back);
  return mesh;
}

}  // namespace quib
