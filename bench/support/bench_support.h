// What several benchmarks share: one headless GL window for the run, and
// the torus meshes they draw.
#pragma once
#include <memory>

#include "mesh/kobject.h"

namespace quib::bench {

// Opens the window at the first call (at that size), makes its context
// current and sets the viewport to width x height. False without GL.
bool glContext(int width, int height);
// Shows what was drawn (the player's swap, with its wait for the frame).
void swapBuffers();
// Closes the window; main calls it after the benchmarks, while the
// platform's own statics are still alive.
void closeGLContext();

// A closed torus around (x, y, 0) in the xy plane, of rings x segments
// quads split into 2 x rings x segments triangles, with normals.
std::unique_ptr<KObject> torus(int rings, int segments, float major, float minor, float x = 0,
                               float y = 0);

}  // namespace quib::bench
