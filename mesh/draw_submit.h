// Sending a mesh's triangles to GL: immediate mode, in a given face order,
// or through the mesh's display list.
#pragma once
#include <vector>

#include "mesh/kobject.h"

namespace quib {

// What the current draw sends besides positions and normals.
DrawCapture currentCapture(const KObject& mesh, int32_t tangentAttribute,
                           int32_t binormalAttribute);

// Every face in order, or in the order given.
void submitTriangles(const KObject& mesh, const DrawCapture& sends);
void submitTriangles(const KObject& mesh, const DrawCapture& sends,
                     const std::vector<FaceDepth>& order);
// Calls the compiled list, compiling it first (while drawing) when there is
// none or it captured something else.
void drawThroughList(KObject& mesh, const DrawCapture& sends);

}  // namespace quib
