// The texture matrix a KTexture puts on the texture stack when it binds:
// its own transform, the placement of one atlas cell, and for cube maps a
// turn that follows the viewer around the cube's centre.
#pragma once
#include "engine/vecmath.h"

namespace quib {

class KTexture;

bool isIdentity(const Mat34& m);

// The matrix is not the identity, the atlas has more than one cell, or the
// texture is a cube map.
bool needsTextureMatrix(const KTexture& texture);

// The texture's matrix with the atlas cell applied: the axes shrink to one
// cell and the translation moves to the cell, counted row by row from the
// top-left of the image.
Mat34 atlasMatrix(const KTexture& texture);

// Angles for glRotatef: about z by the signed angle between the direction
// to the viewer and +y, then about x by its angle to +z. The acos values
// are given as they are, so a right angle turns by 1.5708 degrees.
struct CubeTurn {
  float aboutZ = 0;
  float aboutX = 0;
};
CubeTurn cubeReflectionTurn(const Vec3& eye, const Vec4& cubeCentre);

}  // namespace quib
