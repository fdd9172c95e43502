// The scene's side of a light's stencil shadows: the screen rectangle the
// pass is limited to, and the darkening of the stencilled pixels.
#pragma once

#include <vector>

#include "engine/vecmath.h"
#include "mesh/shadow_volume.h"

namespace quib {

class KLight;

// A window rectangle in whole pixels.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 excluded
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The rectangle a light's pass may touch: the viewport, or for a local
// light with its scissor on the screen rectangle of its reach. False when
// that rectangle lies wholly off-screen.
bool lightReachRect(const KLight& light, const Vec4& eye, const ShadowView& view, PixelRect& rect);

// Narrows rect to the pixels the volumes can touch; false when none is left.
bool narrowToVolumes(const ShadowReach& reach, PixelRect& rect);

// The box of everything the objects draw; empty when one of them cannot
// tell where it draws.
WorldBox drawnBox(const std::vector<KBaseObject*>& objects);

// Darkens every pixel whose stencil count is not zero; with skipEmptyPixels
// only those something was drawn into (a directional light's volumes throw
// no shadow on the empty background, and a finite volume counting in front
// may leave a count there).
void darkenShadow(float opacity, bool skipEmptyPixels);

}  // namespace quib
