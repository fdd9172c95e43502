// "Lines": the handwriting strokes of the script globals as ribbons whose
// width follows the pen's speed, drawn into the node's own texture.
#include <algorithm>
#include <cmath>

#include "engine/context.h"
#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "scene/kcamera.h"
#include "scene/offscreen.h"
#include "script/handwriting_points.h"

namespace quib {
namespace {

namespace s = slots::Lines;

// Either coordinate below −999 lifts the pen: (−1000, 5) ends the current stroke.
bool penUp(int32_t x, int32_t y) { return x < -999 || y < -999; }

}  // namespace

// Half the width sits on each side of the segment: p (0,0,2) to c (10,0,4) gives corners (0,1),
// (0,−1), (10,−2), (10,2).
std::array<Vec3, 4> strokeQuad(const Vec3& p, const Vec3& c) {
  const float a = std::atan2(c.y - p.y, c.x - p.x);
  const float sa = std::sin(a), ca = std::cos(a);
  const float hp = p.z / 2, hc = c.z / 2;
  return {Vec3{p.x - sa * hp, p.y + ca * hp, 0}, Vec3{p.x + sa * hp, p.y - ca * hp, 0},
          Vec3{c.x + sa * hc, c.y - ca * hc, 0}, Vec3{c.x - sa * hc, c.y + ca * hc, 0}};
}

std::vector<std::vector<std::array<Vec3, 4>>> strokeRibbons(const std::vector<int32_t>& points,
                                                            const StrokeWidths& widths) {
  std::vector<std::vector<std::array<Vec3, 4>>> strokes;
  // Fewer than two values hold no point.
  if (points.size() <= 1) return strokes;
  bool start = true;
  Vec3 previous;
  float width = 0;
  std::array<Vec3, 4> last{};
  // Values are read as x, y pairs; a trailing odd value is ignored.
  for (size_t k = 0; k + 1 < points.size(); k += 2) {
    const int32_t x = points[k], y = points[k + 1];
    if (penUp(x, y)) {
      start = true;
      continue;
    }
    // x and y are scaled by size with y negated; z carries the width reached so far.
    Vec3 current{widths.size * static_cast<float>(x), -widths.size * static_cast<float>(y), width};
    // A new stroke starts at zero width from its own first point, so its first quad is degenerate.
    if (start) {
      width = 0;
      current.z = 0;
      previous = current;
      strokes.emplace_back();
    }
    std::array<Vec3, 4> q = strokeQuad(previous, current);
    const std::array<Vec3, 4>& joined = start ? q : last;
    // The first two corners copy the previous quad's end corners, so the ribbon has no gaps
    // between segments.
    q[0] = joined[3];
    q[1] = joined[2];
    strokes.back().push_back(q);
    last = q;
    const float dx = current.x - previous.x, dy = current.y - previous.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // Slow strokes are wide: widthMax 3, widthMin 1 and dist 0.98 give 3; dist 5.98 gives 0.5,
    // raised to 1.
    const float aim = std::clamp(widths.widthMax / (dist + 0.02f), widths.widthMin,
                                 std::max(widths.widthMin, widths.widthMax));
    // The width moves a third of the way to its aim: from 0 towards 3 it becomes 1.
    width = (aim + 2 * width) / 3;
    previous = current;
    start = false;
  }
  return strokes;
}

void executeLines(ExecutionContext& c) {
  if (!c.textureOutput) return;
  ensureGLReady();
  KTexture& out = outputTexture(c);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  int32_t w = viewport[2], h = viewport[3];
  resolveOffscreenSize(c.intAt(s::kOffscreenRes), w, h);
  // Nothing is drawn when the texture cannot begin rendering.
  if (!out.beginRender(w, h, false, true, 0, false, true)) return;
  clearScreen(colourFromARGB(c.colourAt(s::kBGColor)));
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // A fixed 500 by 500 unit area, whatever the texture size.
  glOrtho(0, 500, 0, 500, -1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Points sit at negated y, so the 400-unit shift brings y values from 0 to 400 (at size 1) into
  // the visible area.
  glTranslatef(c.floatAt(s::kX), c.floatAt(s::kY) + 400, 0);
  KMaterial material;
  material.diffuse = colourFromARGB(c.colourAt(s::kLineColor));
  // The line is drawn opaque, whatever alpha the colour slot holds.
  material.diffuse[3] = 1;
  material.lightMode = 0;
  material.state.blendMode = 0;
  material.state.depthTest = false;
  material.state.depthWrite = false;
  material.state.cullMode = 0;
  material.apply(0);
  StrokeWidths widths;
  widths.size = c.floatAt(s::kSize);
  widths.widthMin = c.floatAt(s::kLineWidthMin);
  widths.widthMax = c.floatAt(s::kLineWidthMax);
  glBegin(GL_QUADS);
  // Each stroke is a run of separate quads, four corners apiece, all sent inside one GL_QUADS
  // batch.
  for (const auto& stroke : strokeRibbons(handwritingPoints().values, widths))
    for (const auto& quad : stroke)
      for (const Vec3& corner : quad) glVertex3f(corner.x, corner.y, corner.z);
  glEnd();
  material.restore();
  glMatrixMode(GL_PROJECTION);
  // Only the projection is restored; the modelview keeps this node's translation.
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  out.endRender();
}

}  // namespace quib
