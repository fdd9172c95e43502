#include "mesh/text3d_faces.h"

#include <array>
#include <cmath>

#include "platform/gl.h"

namespace quib {

namespace {

using Matrix = std::array<double, 16>;  // column-major

Matrix product(const float a[16], const float b[16]) {
  Matrix m{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double{a[k * 4 + row]} * b[column * 4 + k];
      m[column * 4 + row] = sum;
    }
  }
  return m;
}

// The winding on screen of triangles counter-clockwise seen from +z in the
// plane at z: +1 counter-clockwise, -1 clockwise, 0 too close to edge-on to
// tell. Clip x, y and w of the triangle (0,0) (1,0) (0,1) give a determinant
// of the sign of the window area wherever the plane is in front of the eye;
// every triangle of the plane is that one under an affine map of positive
// determinant.
int windingOfPlane(const Matrix& m, double z) {
  double g[3][3];
  const int rows[3] = {0, 1, 3};  // x, y, w
  const double corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (int i = 0; i < 3; ++i) {
    const int r = rows[i];
    for (int j = 0; j < 3; ++j) {
      g[i][j] = m[r] * corners[j][0] + m[4 + r] * corners[j][1] + m[8 + r] * z + m[12 + r];
    }
  }
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  // Against the largest the determinant could be for these rows: rounding
  // in the renderer cannot turn a plane this far from edge-on.
  const double corner = 1 + std::abs(z);
  double scale = 1;
  for (int r : rows) {
    scale *= std::sqrt(m[r] * m[r] + m[4 + r] * m[4 + r] + m[8 + r] * m[8 + r] +
                       m[12 + r] * m[12 + r]) * 2 * corner;
  }
  if (!(std::abs(det) > 1e-5 * scale)) return 0;
  return det > 0 ? 1 : -1;
}

// Is a face of this window winding dropped by the cull mode?
bool culled(int winding, const FaceCullState& s) {
  if (winding == 0) return false;
  const bool counterClockwiseFront = s.frontFace != GL_CW;
  const bool front = (winding > 0) == counterClockwiseFront;
  return s.cullMode == GL_FRONT ? front : !front;
}

bool finite(const float m[16]) {
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(m[i])) return false;
  }
  return true;
}

// x, y and w in clip space do not depend on z: exact zeros in both
// matrices keep every product and sum the renderer forms free of z.
bool looksAlongZ(const FaceCullState& s) {
  for (int i : {8, 9, 11}) {
    if (s.projection[i] != 0 || s.modelview[i] != 0) return false;
  }
  return true;
}

}  // namespace

uint8_t hiddenTextFaces(const FaceCullState& s, float frontZ, float backZ) {
  if (!s.fixedFunction || !s.filled) return 0;
  if (!finite(s.projection) || !finite(s.modelview)) return 0;
  uint8_t hidden = looksAlongZ(s) ? kTextSides : 0;
  if (!s.cullOn) return hidden;
  if (s.cullMode == GL_FRONT_AND_BACK) return kAllTextFaces;
  const Matrix m = product(s.projection, s.modelview);
  if (culled(windingOfPlane(m, frontZ), s)) hidden |= kTextFronts;
  // The backs are counter-clockwise seen from -z.
  if (culled(-windingOfPlane(m, backZ), s)) hidden |= kTextBacks;
  return hidden;
}

TextFaces textFaceOf(float normalZ) {
  if (normalZ > 0) return kTextFronts;
  if (normalZ < 0) return kTextBacks;
  return kTextSides;
}

FaceCullState currentFaceCullState() {
  FaceCullState s;
  glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
  s.cullOn = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  glGetIntegerv(GL_CULL_FACE_MODE, &s.cullMode);
  glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
  GLint modes[2] = {GL_FILL, GL_FILL};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  s.filled = modes[0] == GL_FILL && modes[1] == GL_FILL;
  GLint program = 0, compiling = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_LIST_INDEX, &compiling);  // a list replays under other matrices
  s.fixedFunction = program == 0 && compiling == 0 &&
                    glIsEnabled(GL_VERTEX_PROGRAM_ARB) != GL_TRUE;
  return s;
}

}  // namespace quib
