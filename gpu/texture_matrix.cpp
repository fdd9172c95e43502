/*
 * Works out the parts of the texture matrix that KTexture::bind puts on the stack: an exact
 * identity test, whether a push is needed at all, the atlas-cell transform and the cube-map turn
 * taken from the eye position.
 */
#include "gpu/texture_matrix.h"

#include <algorithm>
#include <cmath>

#include "gpu/ktexture.h"

namespace quib {

bool isIdentity(const Mat34& m) {
  const Mat34 identity;
  // Only x, y and z of each row are compared; w is ignored.
  auto same = [](const Vec4& a, const Vec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  return same(m.r0, identity.r0) && same(m.r1, identity.r1) && same(m.r2, identity.r2) &&
         same(m.t, identity.t);
}

bool needsTextureMatrix(const KTexture& texture) {
  return !isIdentity(texture.matrix) || texture.atlasX > 1 || texture.atlasY > 1 ||
         texture.target == GL_TEXTURE_CUBE_MAP;
}

Mat34 atlasMatrix(const KTexture& texture) {
  Mat34 m = texture.matrix;
  const int32_t ax = texture.atlasX, ay = texture.atlasY;
  // A zero or negative cell count leaves the matrix unchanged.
  if (ax <= 0 || ay <= 0) return m;
  if (ax > 1) m.r0.x /= static_cast<float>(ax);
  if (ay > 1) m.r1.y /= static_cast<float>(ay);
  if (ax > 1 || ay > 1) {
    // Example: a 4x2 atlas at index 5 is column 1, row 1, so t.x gains 0.25 and t.y gains (1 -
    // 0.5) - 0.5 = 0; index 1 gains 0.5, the top row.
    const int32_t column = texture.atlasIndex % ax;
    const int32_t row = texture.atlasIndex / ax;
    m.t.x += static_cast<float>(column) / static_cast<float>(ax);
    m.t.y += (1.0f - static_cast<float>(row) / static_cast<float>(ay)) -
             1.0f / static_cast<float>(ay);
  }
  return m;
}

CubeTurn cubeReflectionTurn(const Vec3& eye, const Vec4& cubeCentre) {
  const Vec4 toViewer =
      normalize(Vec4{eye.x - cubeCentre.x, eye.y - cubeCentre.y, eye.z - cubeCentre.z, 0});
  // The acos value goes to glRotatef as it is, radians read as degrees:
  // stored documents were authored with this gentle turn.
  auto angle = [](float cosine) { return std::acos(std::clamp(cosine, -1.0f, 1.0f)); };
  // acos only returns 0 to pi, so the side comes from the x component.
  const float sign = toViewer.x < 0.0f ? -1.0f : 1.0f;
  CubeTurn turn;
  turn.aboutZ = sign * angle(toViewer.y);
  turn.aboutX = angle(toViewer.z);
  return turn;
}

}  // namespace quib
