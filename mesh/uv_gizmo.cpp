// The mapping gizmo: the projection shape of the last mapped channel, drawn
// in yellow wireframe where the mapping places it.
#include <memory>

#include "material/kmaterial.h"
#include "mesh/kobject.h"
#include "platform/gl.h"

namespace quib {

namespace {

// Owns a GLU quadric, so it is deleted when the draw leaves the branch that made it.
struct QuadricDeleter {
  void operator()(GLUquadric* q) const { gluDeleteQuadric(q); }
};

// The square −1 … 1 in the plane z = 0.
void drawSquare() {
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, 0);
  glVertex3f(1, -1, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(-1, 1, 0);
  glEnd();
}

void drawCube() {
  // Angles are degrees, as eulerRotation takes them. Each rotation carries the square, pushed out
  // to z = 1, onto one face of the cube −1 … 1: unturned, half a turn about x, quarter turns about
  // x, and quarter turns about y.
  const Vec3 turns[6] = {{0, 0, 0}, {180, 0, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 90, 0}, {0, -90, 0}};
  for (const Vec3& turn : turns) {
    glPushMatrix();
    float m[16];
    eulerRotation(turn).toGL(m);
    glMultMatrixf(m);
    glTranslatef(0, 0, 1);
    drawSquare();
    glPopMatrix();
  }
}

// A zero scale gives zero instead of dividing by zero, so the gizmo flattens on that axis.
float inverseOf(float s) { return s != 0 ? 1 / s : 0; }

}  // namespace

void KObject::DrawMappingGizmo() {
  if (mappedChannel < 0 || mappedChannel >= kUVChannelCount || !uvChannels[mappedChannel]) return;
  const UVChannel& c = *uvChannels[mappedChannel];
  // Takes the placement steps in reverse order: the inverted scale, the opposite translation, then
  // the negated angles. For example, an inverse scale of 0.5 gives a scale of 2, so the planar
  // square spans −2 … 2.
  const Mat34 g = Then(Then(scaleMatrix({inverseOf(c.inverseScale.x), inverseOf(c.inverseScale.y),
                                         inverseOf(c.inverseScale.z)}),
                            translationMatrix({-c.position.x, -c.position.y, -c.position.z})),
                       eulerRotation({-c.rotation.x, -c.rotation.y, -c.rotation.z}));
  KMaterial material;
  material.lightMode = 0;
  material.diffuse = {1, 1, 0, 1};
  material.state.wireframe = true;
  material.state.cullMode = 0;
  // With no culling, the far sides of the shape still show through the wireframe.
  material.apply(0);
  glPushMatrix();
  float m[16];
  g.toGL(m);
  glMultMatrixf(m);
  // Type 1 is the planar square, 2 a sphere of radius 0.5, and 3 an open cylinder of radius 1. Any
  // other type draws the cube.
  if (c.type == 1) {
    drawSquare();
  } else if (c.type == 2 || c.type == 3) {
    std::unique_ptr<GLUquadric, QuadricDeleter> quadric(gluNewQuadric());
    if (quadric && c.type == 2) gluSphere(quadric.get(), 0.5, 24, 24);
    if (quadric && c.type == 3) {
      // gluCylinder runs from z = 0 up to its height of 1, so this shift centres it on the origin.
      glTranslatef(0, 0, -0.5f);
      gluCylinder(quadric.get(), 1, 1, 1, 12, 1);
    }
  } else {
    drawCube();
  }
  glPopMatrix();
}

}  // namespace quib
