// What several benchmarks share: one headless GL window for the run, and
// the torus meshes they draw.
#pragma once
#include <functional>
#include <memory>

#include "mesh/kobject.h"

namespace quib::bench {

// Opens the window at the first call (at that size), makes its context
// current and sets the viewport to width x height. False without GL.
bool glContext(int width, int height);
// Shows what was drawn (the player's swap, with its wait for the frame).
void swapBuffers();
// Runs before the window closes, with its context current: for GL objects
// a benchmark file keeps for the whole run.
void beforeClose(std::function<void()> release);
// Lets go of the shared GL objects, then closes the window; the shared
// main calls it after the benchmarks, while the platform's own statics
// are still alive.
void closeGLContext();

// A closed torus around (x, y, 0) in the xy plane, of rings x segments
// quads split into 2 x rings x segments triangles, with normals.
std::unique_ptr<KObject> torus(int rings, int segments, float major, float minor, float x = 0,
                               float y = 0);

}  // namespace quib::bench
