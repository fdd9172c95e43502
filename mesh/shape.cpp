/*
 * Builds a superformula surface into a KObject. layoutFor turns the type and tessellation into a
 * grid shape (columns, rows, which of them wrap, poles, end caps, winding). shapePoints samples
 * one point per grid cell from a row angle v starting at -π/2 and a column angle u starting at -π,
 * scaled by superformula radii. gridIndices stitches the rows into triangles and capIndices adds
 * closing fans. BuildShape runs them in that order, since capIndices appends its centre points
 * after the grid points whose indices gridIndices already used.
 */
#include "mesh/shape.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "mesh/kobject.h"

namespace quib {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
// Shapes are authored up to 255 × 255; far larger grids are refused as if
// their arrays could not be allocated.
constexpr int64_t kMaxShapeVertices = int64_t{1} << 24;

// The grid of one type: wrapCols and wrapRows join the last column or row back to the first, poles
// reduce the first and last rows to one point each, caps adds two centre points that close the
// ends, and flip reverses the winding of the grid's quad triangles.
struct ShapeLayout {
  int type = 0;
  int cols = 0, rows = 0;
  bool wrapCols = true, wrapRows = false, poles = false, caps = false, flip = false;
};

// A type outside 1 ... 6 falls back to 0. Tessellations below the type's minimum are raised to it,
// and type 6 ignores them, always 4 columns by 2 rows. Example: type 3 with tessX = tessY = 0
// gives a 3 × 3 grid with poles.
ShapeLayout layoutFor(int32_t type, int32_t tessX, int32_t tessY) {
  ShapeLayout s;
  s.type = type >= 1 && type <= 6 ? type : 0;
  const int cMin = s.type == 5 ? 2 : 3;
  const int rMin = s.type == 3 || s.type == 4 ? 3 : 2;
  s.wrapCols = s.type != 5;
  s.wrapRows = s.type == 4;
  s.poles = s.type == 3;
  s.caps = s.type <= 2;
  s.flip = s.type <= 2 || s.type == 5 || s.type == 6;
  s.cols = s.type == 6 ? 4 : std::max(tessX, cMin);
  s.rows = s.type == 6 ? 2 : std::max(tessY, rMin);
  return s;
}

// v and u are the row and column angles, rv and ru the radii computed for them. Type 6 sends its
// columns u = -π, -π/2, 0, π/2 to the corners (-1,-1), (-1,1), (1,1), (1,-1) and its rows v =
// -π/2, π/2 to z = -1, 1. Type 5 is a flat sheet at z = 0 with x and y running from -1 to 1.
Vec4 shapePoint(int type, float v, float u, float ru, float rv) {
  switch (type) {
    case 1: return {std::sin(u) * rv, std::cos(u) * rv, v, 1};
    case 2: return {std::sin(u) * ru * rv, std::cos(u) * ru * rv, v, 1};
    case 3:
      return {std::cos(v) * std::cos(u) * ru * rv, std::cos(v) * rv * ru * std::sin(u),
              rv * std::sin(v), 1};
    case 4: {
      float ring = std::cos(v) * rv + ru;
      return {std::cos(u) * ring, ring * std::sin(u), rv * std::sin(v), 1};
    }
    case 5: return {v * 2 / kPi, u * 1 / kPi, 0, 1};
    case 6:
      return {u < 0 ? -1.0f : 1.0f, (-2.3561945f < u && u < 0.78539819f) ? 1.0f : -1.0f,
              v / kHalfPi, 1};
    default: return {std::sin(u) * ru, std::cos(u) * ru, v, 1};
  }
}

struct RadiusParams {
  float n1, n2, n3, m, a, b;
};

// A zero n1, a or b becomes 0.1, since the formula divides by each of them.
RadiusParams radiusParams(const Vec4& par1, const Vec4& par2) {
  return {par1.x == 0 ? 0.1f : par1.x, par1.y, par1.z, par2.x, par2.y == 0 ? 0.1f : par2.y,
          par2.z == 0 ? 0.1f : par2.z};
}

// Unwrapped rows divide π by rows - 1, so the last row lands on +π/2; wrapped columns divide 2π by
// cols, so the last column stops one step short of repeating the first. The offsets shift only the
// angle given to the superformula, not the angle that places the point. A pole row gets a single
// point, at u = -π.
std::vector<Vec4> shapePoints(const ShapeLayout& s, const RadiusParams& r, float offsetX,
                              float offsetY) {
  std::vector<Vec4> points;
  const float dv = kPi / static_cast<float>(s.wrapRows ? s.rows : s.rows - 1);
  const float du = kTwoPi / static_cast<float>(s.wrapCols ? s.cols : s.cols - 1);
  float v = -kHalfPi;
  for (int row = 0; row < s.rows; ++row, v += dv) {
    const float rv = static_cast<float>(SuperformulaRadius(v + offsetY, r.n1, r.n2, r.n3, r.m, r.a, r.b));
    const bool poleRow = s.poles && (row == 0 || row == s.rows - 1);
    float u = -kPi;
    for (int col = 0; col < (poleRow ? 1 : s.cols); ++col, u += du) {
      const float ru =
          static_cast<float>(SuperformulaRadius(u + offsetX, r.n1, r.n2, r.n3, r.m, r.a, r.b));
      points.push_back(shapePoint(s.type, v, u, ru, rv));
    }
  }
  return points;
}

// quadHalf swaps the last two corners when flip is set, reversing the triangle's winding; plain
// keeps the order given, for fans whose winding is written out.
struct Triangles {
  std::vector<std::array<int32_t, 3>> list;
  bool flip = false;
  void quadHalf(int32_t a, int32_t b, int32_t c) {
    if (flip) std::swap(b, c);
    list.push_back({a, b, c});
  }
  void plain(int32_t a, int32_t b, int32_t c) { list.push_back({a, b, c}); }
};

// Points run row by row from index 0, a pole row taking one index. Each quad (base+k, base+k+1,
// next+k+1, next+k) becomes two triangles sharing the diagonal from base+k to next+k+1; the modulo
// on next joins a wrapped last row to row 0. Example: 3 × 3 with poles has points 0 | 1 2 3 | 4
// and gives the fans (0,2,1), (0,3,2), (0,1,3) and (1,2,4), (2,3,4), (3,1,4).
void gridIndices(const ShapeLayout& s, Triangles& out) {
  const int32_t cols = s.cols, total = s.cols * s.rows;
  const int32_t quadCols = s.wrapCols ? cols : cols - 1;
  const int32_t quadRows = s.wrapRows ? s.rows : s.rows - 1;
  int32_t base = 0;
  for (int32_t row = 0; row < quadRows; ++row) {
    if (s.poles && row == 0) {
      for (int32_t k = 0; k < quadCols; ++k) out.plain(0, 1 + (k + 1) % cols, 1 + k);
      base += 1;
      continue;
    }
    if (s.poles && row == quadRows - 1) {
      for (int32_t k = 0; k < quadCols; ++k) out.plain(base + k, base + (k + 1) % cols, base + cols);
      continue;
    }
    const int32_t next = (base + cols) % total;
    for (int32_t k = 0; k < quadCols; ++k) {
      out.quadHalf(base + k, base + (k + 1) % cols, next + (k + 1) % cols);
      out.quadHalf(base + k, next + (k + 1) % cols, next + k);
    }
    base += cols;
  }
}

// For types 0 ... 2, two centre points at z = ∓π/2, where the first and last rows lie, fan out to
// those rows with opposite windings. Type 6 closes its box with two triangles on each square end,
// corners 0 ... 3 at z = -1 and 4 ... 7 at z = 1, giving 8 side and 4 end triangles.
void capIndices(const ShapeLayout& s, std::vector<Vec4>& points, Triangles& out) {
  if (s.caps) {
    const int32_t cap0 = static_cast<int32_t>(points.size());
    const int32_t cap1 = cap0 + 1;
    const int32_t lastRow = (s.rows - 1) * s.cols;
    points.push_back({0, 0, -kHalfPi, 1});
    points.push_back({0, 0, kHalfPi, 1});
    for (int32_t k = 0; k < s.cols; ++k) out.plain(cap0, k, (k + 1) % s.cols);
    for (int32_t k = 0; k < s.cols; ++k) out.plain(cap1, lastRow + (k + 1) % s.cols, lastRow + k);
  } else if (s.type == 6) {
    out.plain(3, 0, 1);
    out.plain(3, 1, 2);
    out.plain(7, 5, 4);
    out.plain(7, 6, 5);
  }
}

}  // namespace

// The superformula (|cos(mφ/4)/a|^n2 + |sin(mφ/4)/b|^n3)^(-1/n1), bounded at every stage: each
// base at least 0.001, each power and the sum within ±500, the exponent within ±8. Example: m = 0
// and a = b = n1 = n2 = n3 = 1 give a sum of 1.001 and a radius of about 0.999.
double SuperformulaRadius(float phi, float n1, float n2, float n3, float m, float a, float b) {
  const double q = static_cast<double>(m) * phi * 0.25;
  const double h = std::max(std::fabs(std::cos(q) / a), 0.001);
  const double l = std::max(std::fabs(std::sin(q) / b), 0.001);
  const double t1 = std::clamp(std::pow(h, static_cast<double>(n2)), -500.0, 500.0);
  const double t2 = std::clamp(std::pow(l, static_cast<double>(n3)), -500.0, 500.0);
  double s = t1 + t2;
  if (s >= 0) s = std::max(s, 0.001);
  s = std::min(s, 500.0);
  const double e = std::clamp(-1.0 / n1, -8.0, 8.0);
  return std::pow(s, e);
}

// Geometry is freed and the transform reset before the size test, so a refused size leaves an
// empty mesh with current bounds. The product is taken in 64 bits so large tessellations cannot
// overflow it. Normals come last, from the finished faces.
void KObject::BuildShape(int32_t tessX, int32_t tessY, const Vec4& par1, const Vec4& par2,
                         int32_t type, float offsetX, float offsetY) {
  FreeGeometry();
  transform.reset();
  const ShapeLayout layout = layoutFor(type, tessX, tessY);
  if (static_cast<int64_t>(layout.cols) * layout.rows > kMaxShapeVertices) {
    log("Shape: %d x %d vertices is too many; the mesh stays empty", layout.cols, layout.rows);
    UpdateBounds();
    return;
  }
  std::vector<Vec4> points = shapePoints(layout, radiusParams(par1, par2), offsetX, offsetY);
  Triangles triangles;
  triangles.flip = layout.flip;
  gridIndices(layout, triangles);
  capIndices(layout, points, triangles);

  vertices.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) vertices[i].position = points[i];
  faces.resize(triangles.list.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    Face& f = faces[i];
    f.cornerCount = 3;
    for (int k = 0; k < 3; ++k) f.v[k] = triangles.list[i][k];
  }
  MarkGeometryChanged();
  ComputeNormals();
}

}  // namespace quib
