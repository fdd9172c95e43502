/*
 * Keeps one GL window and video session for the whole run in a function-local static, created by
 * the first glContext call and made current again by each later one. Benchmark files queue release
 * callbacks through beforeClose. closeGLContext runs those callbacks with the context current,
 * frees the shared targets and fixed programs, and then drops the window before the video session.
 * Also builds torus meshes from a rings x segments grid of vertices.
 */
#include "support/bench_support.h"

#include <cmath>

#include "gpu/shader_program.h"
#include "gpu/shared_targets.h"
#include "platform/gl.h"
#include "platform/gl_framework.h"
#include "platform/video.h"

namespace quib::bench {

namespace {

// A window with no per-frame work: its three hooks do nothing.
class BenchWindow : public GLFramework {
 public:
  bool initialise() override { return true; }
  void frame() override {}
  void resized() override {}
};

struct Context {
  std::unique_ptr<VideoSession> video;
  std::unique_ptr<BenchWindow> window;
  std::vector<std::function<void()>> releases;
};

Context& context() {
  static Context c;
  return c;
}

}  // namespace

bool glContext(int width, int height) {
  Context& c = context();
  // Creation happens only on the first call, so the sizes passed later change only the viewport.
  // If creation fails, video stays set and window is null, so each later call skips creation and
  // returns false.
  if (!c.video) {
    preferOffscreenVideo();
    c.video = std::make_unique<VideoSession>();
    c.window = std::make_unique<BenchWindow>();
    if (!c.video->ok() || !c.window->create("bench", 0, 0, width, height, 32, 60, false)) {
      c.window.reset();
      return false;
    }
    ensureGLReady();
  }
  if (!c.window || !c.window->renderContext.makeCurrent()) return false;
  glViewport(0, 0, width, height);
  return true;
}

void swapBuffers() {
  if (context().window) context().window->swapBuffers();
}

void beforeClose(std::function<void()> release) { context().releases.push_back(std::move(release)); }

void closeGLContext() {
  Context& c = context();
  if (c.window) {
    c.window->renderContext.makeCurrent();
    // The callbacks run in registration order, before the shared targets and programs are
    // released.
    for (auto& release : c.releases) release();
    releaseSharedTargets();
    releaseFixedPrograms();
  }
  c.releases.clear();
  // The window is reset before the video session, in reverse order of creation.
  c.window.reset();
  c.video.reset();
}

std::unique_ptr<KObject> torus(int rings, int segments, float major, float minor, float x, float y) {
  auto mesh = std::make_unique<KObject>();
  for (int r = 0; r < rings; ++r) {
    // a is the angle around the ring and b the angle around the tube; 6.2831855 is 2π as a float.
    const float a = 6.2831855f * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const float b = 6.2831855f * static_cast<float>(s) / static_cast<float>(segments);
      Vertex v;
      v.position = {x + (major + minor * std::cos(b)) * std::cos(a),
                    y + (major + minor * std::cos(b)) * std::sin(a), minor * std::sin(b), 1};
      mesh->vertices.push_back(v);
    }
  }
  // The indices wrap, so the last ring and segment join the first ones and close the surface. For
  // example, with 4 rings and 3 segments, at(4, 0) is vertex 0.
  auto at = [&](int r, int s) { return (r % rings) * segments + (s % segments); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      Face f;
      f.cornerCount = 3;
      f.smoothGroups = 1;
      // Each quad is split into two triangles that share the diagonal from (r, s) to (r + 1, s +
      // 1).
      f.v[0] = at(r, s), f.v[1] = at(r + 1, s), f.v[2] = at(r + 1, s + 1);
      mesh->faces.push_back(f);
      f.v[1] = at(r + 1, s + 1), f.v[2] = at(r, s + 1);
      mesh->faces.push_back(f);
    }
  }
  mesh->ComputeNormals();
  return mesh;
}

}  // namespace quib::bench
