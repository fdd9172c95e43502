/*
 * Draws the loading screen with immediate-mode OpenGL. enterPlainState saves all attributes and
 * disables the features that could change the picture. render clears the buffer, prints the
 * element count, and draws a gray bar with a white fill proportional to fraction(), then restores
 * the projection and the attributes. draw adds the buffer swap. A single static LoadingScreen
 * holds the counters and fonts for the whole process.
 */
#include "app/loading_screen.h"

#include <algorithm>

#include "platform/gl.h"
#include "platform/gl_framework.h"

namespace quib {

namespace {

// Indexed in createFonts's order: large, small, medium.
constexpr int kHeights[3] = {80, 28, 46};

// The screen draws between node executions, so it sets the plain state it
// needs and puts everything back afterwards.
void enterPlainState(int viewportWidth, int viewportHeight) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  for (GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_DEPTH_TEST, GL_FOG,
                     GL_CULL_FACE, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_BLEND, GL_SCISSOR_TEST}) {
    glDisable(cap);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glViewport(0, 0, viewportWidth, viewportHeight);
  // The program is unbound only when the extension function has been loaded.
  if (glReady() && glx().glUseProgramObjectARB) glx().glUseProgramObjectARB(0);
}

void quad(float right, float left, float top, float bottom) {
  glBegin(GL_QUADS);
  glVertex3f(right, top, 1);
  glVertex3f(left, top, 1);
  glVertex3f(left, bottom, 1);
  glVertex3f(right, bottom, 1);
  glEnd();
}

}  // namespace

LoadingScreen& loadingScreen() {
  static LoadingScreen screen;
  return screen;
}

void LoadingScreen::createFonts() {
  OverlayText* texts[3] = {&large, &small, &medium};
  for (int i = 0; i < 3; ++i) {
    fonts_[i] = OverlayFont::create("Arial", true, kHeights[i]);
    texts[i]->useFont(fonts_[i].get(), kHeights[i]);
  }
}

void LoadingScreen::releaseFonts() {
  for (auto& font : fonts_) font.reset();
  large.base = small.base = medium.base = 0;
}

float LoadingScreen::fraction() const {
  // A non-positive total or counter gives an empty bar and avoids dividing by zero; counter 30 of
  // total 120 gives 0.25, and 150 of 120 is clamped to 1.
  if (total <= 0 || counter <= 0) return 0.0f;
  return std::min(static_cast<float>(counter) / static_cast<float>(total), 1.0f);
}

void LoadingScreen::render(int viewportWidth, int viewportHeight) {
  enterPlainState(viewportWidth, viewportHeight);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -0.5f);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 10);
  glMatrixMode(GL_MODELVIEW);
  const float filled = fraction();

  medium.red = medium.green = medium.blue = 0.75f;
  medium.x = -0.75f;
  medium.y = -0.1f;
  medium.print("Element: %d/%d", counter, total);
  small.x = 0.15f;
  small.y = 0;

  glLoadIdentity();
  glTranslatef(0, 0, -2.5f);
  glColor3f(0.5f, 0.5f, 0.5f);
  quad(0.5f, -0.5f, 0.4f, 0.3f);
  glColor3f(1, 1, 1);
  // The white fill runs from -0.5 to fraction - 0.5 over the gray bar's -0.5 to 0.5; at 0.25 it
  // ends at -0.25.
  quad(filled - 0.5f, -0.5f, 0.4f, 0.3f);

  // Pops the projection pushed above and the attributes saved by enterPlainState; the modelview
  // matrix stays as set here.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

void LoadingScreen::draw(GLFramework& window) {
  int w = 0, h = 0;
  window.drawableSize(w, h);
  render(w, h);
  window.swapBuffers();
}

void LoadingScreen::reset() {
  releaseFonts();
  *this = LoadingScreen{};
}

}  // namespace quib
