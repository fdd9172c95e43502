/*
 * Turns a KCamera into fixed-function GL matrices: perspective builds the projection,
 * setInfiniteFarPlane rewrites its depth terms, and apply or applySlice then load the modelview.
 * apply reads the current viewport for its aspect, so the viewport must be set before it runs.
 */
#include "scene/kcamera.h"

#include <cmath>

#include "gpu/gpu_state.h"
#include "material/render_state.h"
#include "platform/gl.h"

namespace quib {

namespace {

// With it, m[10] becomes ε−1 and m[14] (ε−2)·zNear, so a point at infinite distance maps to depth
// 1−ε, just inside the far clip.
constexpr float kFarEpsilon = 0.0009765625f;  // 2^-10

// The perspective of gluPerspective with the far plane already at
// infinity: the far value plays no part, so a far plane at or before the
// near one cannot leave a broken projection.
void perspective(float fov, float aspect, float zNear) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Half the fov in radians: a fov of 60 gives 30 degrees, a cotangent of about 1.732.
  const double radians = static_cast<double>(fov) / 2 * 3.14159265358979323846 / 180;
  const double sine = std::sin(radians);
  if (sine == 0 || aspect == 0) return;  // as gluPerspective: the identity stays
  const double cotangent = std::cos(radians) / sine;
  // Column-major, already the infinite-far form: −1 in [10] and [11], −2·zNear in [14].
  const double m[16] = {cotangent / aspect, 0, 0, 0, 0, cotangent, 0, 0, 0, 0, -1, -1,
                        0, 0, -2.0 * zNear, 0};
  glMultMatrixd(m);
  setInfiniteFarPlane(zNear);
}

float viewportAspect() {
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // A zero or negative height counts as 1, so the division never divides by zero.
  const int height = viewport[3] > 0 ? viewport[3] : 1;
  return static_cast<float>(viewport[2]) / static_cast<float>(height);
}

}  // namespace

void KCamera::set(const Vec3& p, const Vec3& rotation) {
  position = {p.x, p.y, p.z, 0};
  // Rotation y, z and x drive the angles a, b and c. All zeros give right +x, forward +y and up
  // +z.
  const float a = rotation.y * kDegreesToRadians, b = rotation.z * kDegreesToRadians,
              c = rotation.x * kDegreesToRadians;
  const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
  const float sc = std::sin(c), cc = std::cos(c);
  orientation.r0 = {cb * cc, cb * sc, -sb, 0};
  orientation.r1 = {sa * sb * cc - ca * sc, sa * sb * sc + ca * cc, sa * cb, 0};
  orientation.r2 = {ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb, 0};
  orientation.t = {0, 0, 0, 0};
}

void KCamera::apply() {
  aspect = viewportAspect();
  perspective(fov, aspect, zNear);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The eye looks one unit along forward, with up() as the roll reference.
  const Vec4 target = position + forward();
  gluLookAt(position.x, position.y, position.z, target.x, target.y, target.z, up().x, up().y,
            up().z);
}

void KCamera::applySlice(float angle, float sliceAspect) const {
  perspective(fov, sliceAspect, zNear);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(angle, 0, 1, 0);
  // Column-major: the columns are right, forward and up, with no translation, so the position
  // plays no part here.
  const float axes[16] = {right().x,   right().y,   right().z,   0,  //
                          forward().x, forward().y, forward().z, 0,  //
                          up().x,      up().y,      up().z,      0,  //
                          0,           0,           0,           1};
  glMultMatrixf(axes);
}

void setInfiniteFarPlane(float zNear) {
  GLint mode = GL_MODELVIEW;
  // The caller's matrix mode is saved and restored, so only the projection matrix changes.
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_PROJECTION);
  float m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  m[10] = kFarEpsilon - 1.0f;
  m[14] = (kFarEpsilon - 2.0f) * zNear;
  glLoadMatrixf(m);
  glMatrixMode(static_cast<GLenum>(mode));
}

void clearScreen(const std::array<float, 4>& colour) {
  // Alpha is written as 1 whatever colour[3] holds.
  glClearColor(colour[0], colour[1], colour[2], 1.0f);
  setWriteMask(kWriteColour | kWriteDepth);  // a clear honours the write masks
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // KScene::render reads this as "the depth buffer holds only this scene" and resets it.
  gpuState().depthCleared = true;
}

}  // namespace quib
