// Drawing outside the scene renderer: the off-screen camera that renders a
// scene into a texture, the Overlay that stacks screen-aligned copies of a
// texture into the frame, and Lines, the handwriting strokes as ribbons.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/named_slot.h"
#include "engine/vecmath.h"

namespace quib {

struct ExecutionContext;
class OperatorRegistry;

namespace slots {
namespace OffscreenCamera {
inline constexpr int kPosition = 0, kRotation = 3, kFov = 6, kZnear = 7, kZfar = 8, kColor = 9,
                     kClear = 10, kOffscreenRes = 11, kDOF = 12, kDOFFar = 13, kDOFFocal = 14,
                     kDOFDEPTH = 15, kRender = 16, kAntialiasing = 17;
}
namespace Overlay {
inline constexpr int kPos = 0, kBlend = 3, kBrightness = 4, kCount = 5, kDeltaPos = 6,
                     kNoise = 9;
}
namespace Lines {
inline constexpr int kOffscreenRes = 0, kBGColor = 1, kLineColor = 2, kLineWidthMin = 3,
                     kLineWidthMax = 4, kSize = 5, kX = 6, kY = 7;
}
}  // namespace slots

// The off-screen resolution codes: 0 .. 5 scale the viewport (x4 .. x0.125,
// truncated), 6 .. 14 are squares of 16 .. 4096, 15 .. 20 fixed sizes; any
// other code leaves the size as it is.
void resolveOffscreenSize(int32_t code, int32_t& width, int32_t& height);

// The four corners of the ribbon piece from p to c, whose widths are
// their z values.
std::array<Vec3, 4> strokeQuad(const Vec3& p, const Vec3& c);

// The ribbon quads of the handwriting points, one list per stroke: (x, y)
// pairs scaled by size (y turned upwards), a pair below -999 ends a stroke.
struct StrokeWidths {
  float size = 5, widthMin = 0.5f, widthMax = 2.5f;
};
std::vector<std::vector<std::array<Vec3, 4>>> strokeRibbons(const std::vector<int32_t>& points,
                                                            const StrokeWidths& widths);

void executeOffscreenCamera(ExecutionContext& context);
void executeOverlay(ExecutionContext& context);
void executeLines(ExecutionContext& context);

// Binds the three operators and installs the scene drawer texture
// operators use (GL CubeMap's scene path).
bool registerOffscreenOperators(OperatorRegistry& registry);
SlotNames offscreenSlotNames();

}  // namespace quib
