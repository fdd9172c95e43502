// The scene's side of a light's stencil shadows: the screen rectangle the
// pass is limited to, and the darkening of the stencilled pixels.
#pragma once

#include "engine/vecmath.h"

namespace quib {

class KLight;

// Limits the pass to the screen rectangle of a local light's reach.
// True when the pass should run (with or without a scissor); false when
// that rectangle lies wholly off-screen.
bool setShadowScissor(const KLight& light, const Vec4& eye);

// Darkens every pixel whose stencil count is not zero.
void darkenShadow(float opacity);

}  // namespace quib
