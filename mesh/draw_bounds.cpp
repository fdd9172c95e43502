// The helper drawings: world bounding box (or sphere) and corner normals.
#include <memory>

#include "material/kmaterial.h"
#include "mesh/kobject.h"
#include "platform/gl.h"

namespace quib {

namespace {

// Flat helper colour: lightMode 0 and a diffuse of the given colour with alpha 1.
KMaterial unlitMaterial(float r, float g, float b) {
  KMaterial m;
  m.lightMode = 0;
  m.diffuse = {r, g, b, 1};
  return m;
}

// Lets unique_ptr hand the GLU quadric back through gluDeleteQuadric on every return path out of
// drawSphere.
struct QuadricDeleter {
  void operator()(GLUquadric* q) const { gluDeleteQuadric(q); }
};

// Changes the current matrix, so it relies on DrawBounds to push and pop. The unit-diameter sphere
// scaled by 2 × worldRadius has that radius: a radius of 3 gives a scale of 6.
void drawSphere(const ObjectBounds& box) {
  std::unique_ptr<GLUquadric, QuadricDeleter> quadric(gluNewQuadric());
  if (!quadric) return;
  glTranslatef(box.worldCenter.x, box.worldCenter.y, box.worldCenter.z);
  const float size = 2 * box.worldRadius;
  glScalef(size, size, size);
  gluSphere(quadric.get(), 0.5, 24, 24);
}

void drawBoxEdges(const ObjectBounds& box) {
  const Vec4& lo = box.worldMin;
  const Vec4& hi = box.worldMax;
  auto corner = [&](int i) {
    // Bit 0 of i picks x, bit 1 y and bit 2 z from hi. Corner 5 is (hi.x, lo.y, hi.z).
    glVertex3f(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  };
  glBegin(GL_LINES);
  for (int i = 0; i < 8; ++i) {
    // With half the 24 corner-axis pairs skipped, this leaves 12 edges and 24 line vertices.
    for (int axis = 1; axis < 8; axis <<= 1) {
      if (i & axis) continue;  // each edge once, from its lower end
      corner(i);
      corner(i | axis);
    }
  }
  glEnd();
}

}  // namespace

void KBaseObject::DrawBounds(const ObjectBounds* box, uint8_t sphere) {
  if (!box) return;
  KMaterial material = unlitMaterial(0, 1, 0);
  material.apply(0);
  glPushMatrix();
  if (sphere) {
    // The box is already drawn as GL_LINES. Only the solid sphere needs wireframe, so the material
    // is applied a second time with it set.
    material.state.wireframe = true;
    material.apply(0);
    drawSphere(*box);
  } else {
    drawBoxEdges(*box);
  }
  glPopMatrix();
}

void KObject::DrawNormals() {
  EnsureNormals();
  glPushMatrix();
  float world[16];
  transform.world.toGL(world);
  glMultMatrixf(world);
  unlitMaterial(1, 1, 0).apply(0);
  const float size = bounds.localRadius * 0.07f;
  glBegin(GL_LINES);
  for (const Face& face : faces) {
    for (int k = 0; k < 3; ++k) {
      const Vec4& p = vertices[face.v[k]].position;
      const Vec4 tip = p + face.cornerNormal[k] * size;
      glVertex3f(p.x, p.y, p.z);
      glVertex3f(tip.x, tip.y, tip.z);
    }
  }
  glEnd();
  glPopMatrix();
}

}  // namespace quib
