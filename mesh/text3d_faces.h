// Which kinds of faces of an extruded text can put no pixel on screen
// under the current GL state, so that its draw may leave them out.
#pragma once
#include <cstdint>

namespace quib {

// The kinds of faces an extruded text is made of, as bits.
enum TextFaces : uint8_t { kTextFronts = 1, kTextBacks = 2, kTextSides = 4, kAllTextFaces = 7 };

// The state that decides what the rasteriser drops: matrices column-major
// as GL gives them, culling and the front-face winding as GL enums.
struct FaceCullState {
  float projection[16] = {};
  float modelview[16] = {};
  bool cullOn = false;
  int cullMode = 0;   // GL_FRONT, GL_BACK or GL_FRONT_AND_BACK
  int frontFace = 0;  // GL_CCW or GL_CW
  bool filled = true;          // polygons fill (edge-on faces draw nothing)
  bool fixedFunction = true;   // no program moves the vertices, no list records the draw
};

// Reads the state from GL (a current context).
FaceCullState currentFaceCullState();

// The faces that cannot show: with culling on, the plane of the fronts
// (z = frontZ, facing +z) or of the backs (z = backZ, facing -z) when it
// is turned away from the viewer by a clear margin; the sides when the view
// looks exactly along z, which projects each of them onto a line. Nothing
// under a program or when polygons are not filled.
uint8_t hiddenTextFaces(const FaceCullState& state, float frontZ, float backZ);

// The kind of a text triangle, from its first vertex's normal.
TextFaces textFaceOf(float normalZ);

}  // namespace quib
