/*
 * Builds six clip planes from projection × modelview and tests bounding spheres against them.
 * build reads both matrices back from GL, while buildFrom takes a ready product. Each plane is row
 * 3 of the clip matrix plus or minus one other row, normalised so that a·x + b·y + c·z + d is a
 * signed distance. contains lets everything through until one of the builds has set enabled.
 */
#include "mesh/draw_frustum.h"

#include <cmath>

#include "platform/gl.h"

namespace quib {

namespace {

// out = a × b for column-major 4 × 4 matrices.
void multiply(const float a[16], const float b[16], float out[16]) {
  // Column-major storage: element (row, column) sits at column * 4 + row.
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      out[column * 4 + row] = sum;
    }
  }
}

// Row r of a column-major matrix is m[r], m[r+4], m[r+8], m[r+12]. Row 0 with sign -1 gives w - x
// >= 0, so x <= w, the right plane. A zero-length normal is left unnormalised.
FrustumPlane combine(const float m[16], int row, float sign) {
  FrustumPlane p{m[3] + sign * m[row], m[7] + sign * m[row + 4], m[11] + sign * m[row + 8],
                 m[15] + sign * m[row + 12]};
  const float l = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
  if (l > 0) {
    p.a /= l;
    p.b /= l;
    p.c /= l;
    p.d /= l;
  }
  return p;
}

}  // namespace

void ViewFrustum::build() {
  float projection[16], modelview[16], clip[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  multiply(projection, modelview, clip);
  buildFrom(clip);
}

void ViewFrustum::buildFrom(const float clip[16]) {
  // right, left, top, bottom, far, near
  planes[0] = combine(clip, 0, -1);
  planes[1] = combine(clip, 0, 1);
  planes[2] = combine(clip, 1, -1);
  planes[3] = combine(clip, 1, 1);
  planes[4] = combine(clip, 2, -1);
  planes[5] = combine(clip, 2, 1);
  enabled = true;
}

bool ViewFrustum::contains(const ObjectBounds& bounds) const {
  if (!enabled) return true;
  const Vec4& c = bounds.worldCenter;
  for (const FrustumPlane& p : planes) {
    // The sphere is rejected only when its centre lies at least a radius behind one plane, and
    // touching counts as out. A sphere beyond a corner but not wholly behind any single plane
    // still passes.
    if (p.a * c.x + p.b * c.y + p.c * c.z + p.d <= -bounds.worldRadius) return false;
  }
  return true;
}

}  // namespace quib
