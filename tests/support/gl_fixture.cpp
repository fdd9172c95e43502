/*
 * Keeps one hidden window and GL context per test executable. The window lives in a function-local
 * static and is opened on the first ensureGLContext call. GLTest::SetUp builds on it before each
 * drawing test.
 */
#include "gl_fixture.h"

#include <memory>

#include "platform/gl.h"
#include "platform/gl_framework.h"
#include "platform/video.h"

namespace quib::test {

namespace {

// Its callbacks do nothing because the window exists only to own a render context.
class FixtureWindow : public GLFramework {
 public:
  bool initialise() override { return true; }
  void frame() override {}
  void resized() override {}
};

struct GLFixtureState {
  std::unique_ptr<VideoSession> video;
  std::unique_ptr<FixtureWindow> window;
  bool tried = false;
};

GLFixtureState& state() {
  static GLFixtureState s;
  return s;
}

// Closes the window before the process exits, while the driver is alive.
class GLEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    state().window.reset();
    state().video.reset();
  }
};

bool openWindow(GLFixtureState& s) {
  preferOffscreenVideo();
  s.video = std::make_unique<VideoSession>();
  if (!s.video->ok()) return false;
  s.window = std::make_unique<FixtureWindow>();
  if (!s.window->create("PlayerQuib tests", 0, 0, kGLWidth, kGLHeight, 32, 60, false)) {
    s.window.reset();
    return false;
  }
  ::testing::AddGlobalTestEnvironment(new GLEnvironment);
  return true;
}

}  // namespace

bool ensureGLContext() {
  GLFixtureState& s = state();
  // Opening is tried only once: if it fails, every later call returns false without retrying.
  if (!s.tried) {
    s.tried = true;
    openWindow(s);
  }
  return s.window && s.window->renderContext.makeCurrent();
}

uint32_t glWindowId() { return state().window ? state().window->windowId() : 0; }

RgbaImage readBack(int width, int height) { return readFramebuffer(width, height); }

void GLTest::SetUp() {
  ASSERT_TRUE(ensureGLContext()) << "no headless GL context";
  ensureGLReady();
  glViewport(0, 0, kGLWidth, kGLHeight);
  // Errors left by earlier work are drained, so each test's glGetError sees only its own.
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace quib::test
