// The stencil counts of a closed mesh's volume, extruded from its
// silhouette only, against the union of every lit face's own closed prism:
// the sides between two lit faces cancel, so both leave the same count in
// every pixel, counting in front of the receivers (z-pass) or behind them
// (z-fail, the eye inside the volume).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh/shadow_volume.h"
#include "platform/gl.h"
#include "scene/kcamera.h"
#include "scene_fixtures.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

constexpr int kSize = test::kGLWidth;
constexpr float kPi = 3.14159265f;

// A closed torus around the z axis at height z: two triangles per quad.
std::unique_ptr<KObject> torus(int rings, int segments, float major, float minor, float z) {
  std::vector<Vec4> points;
  std::vector<test::Triangle> triangles;
  for (int i = 0; i < rings; ++i) {
    const float u = 2 * kPi * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j < segments; ++j) {
      const float v = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      const float r = major + minor * std::cos(v);
      points.push_back({r * std::cos(u), r * std::sin(u), z + minor * std::sin(v), 1});
      const int32_t a = i * segments + j, b = ((i + 1) % rings) * segments + j;
      const int32_t c = ((i + 1) % rings) * segments + (j + 1) % segments;
      const int32_t d = i * segments + (j + 1) % segments;
      triangles.push_back({a, b, c});
      triangles.push_back({a, c, d});
    }
  }
  return test::withNormals(test::meshOf(points, triangles));
}

// Every lit face's own volume, as the silhouette volume would be built if
// no side were shared: each edge contributes its side once per lit face,
// wound outwards from that face, so that a side between two lit faces
// appears twice with opposite windings. Caps when counting behind.
std::vector<Vec4> perFacePrisms(const KObject& mesh, const Vec4& travel, bool caps) {
  auto lit = [&](int32_t f) { return dot(mesh.faces[f].normal, travel) <= 0; };
  auto at = [&](int32_t v) {
    const Vec4 p = mesh.vertices[v].position;
    return Vec4{p.x, p.y, p.z, 1};
  };
  std::vector<Vec4> out;
  for (const Edge& e : mesh.edges) {
    const Vec4 a = at(e.start), b = at(e.end);
    if (lit(e.face0)) out.insert(out.end(), {a, travel, b, b, travel, travel});
    if (lit(e.face1)) out.insert(out.end(), {a, b, travel, b, travel, travel});
  }
  if (caps) {
    for (int32_t f = 0; f < static_cast<int32_t>(mesh.faces.size()); ++f) {
      if (!lit(f)) continue;
      const Face& face = mesh.faces[f];
      out.insert(out.end(), {at(face.v[0]), at(face.v[1]), at(face.v[2]), travel, travel, travel});
    }
  }
  return out;
}

class ShadowStencil : public test::GLTest {
 protected:
  void SetUp() override {
    test::GLTest::SetUp();
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    if (bits < 8) GTEST_SKIP() << "no stencil buffer";
  }

  // A perspective view from eye towards target, the far plane at infinity
  // as cameras have it.
  static void look(const Vec4& eye, const Vec4& target) {
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(70, 1, 0.05, 100);
    setInfiniteFarPlane(0.05f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0);
  }

  // The receivers' depths: a ground square at z = 0 and the caster (every
  // clone of it).
  static void drawReceivers(const KObject& caster, float ground = 30) {
    glStencilMask(~0u);  // the volume passes leave stencil writes off
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glBegin(GL_TRIANGLES);
    for (const Instance& clone : caster.instances) {
      const Mat34 at = caster.instances.size() > 1 ? clone.matrix : Mat34{};
      for (const Face& f : caster.faces) {
        for (int32_t v : f.v) {
          const Vec4 p = at.applyPoint(caster.vertices[v].position);
          glVertex3f(p.x, p.y, p.z);
        }
      }
    }
    const float g = ground;
    glVertex3f(-g, -g, 0), glVertex3f(g, -g, 0), glVertex3f(g, g, 0);
    glVertex3f(-g, -g, 0), glVertex3f(g, g, 0), glVertex3f(-g, g, 0);
    glEnd();
  }

  static std::vector<uint8_t> stencil() {
    std::vector<uint8_t> s(static_cast<size_t>(kSize) * kSize);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s.data());
    return s;
  }

  // The stencil passes for the given triangles, as a mesh draws its volume.
  static void countVolume(const std::vector<Vec4>& triangles, bool zFail) {
    beginShadowStencil(true, zFail);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(Vec4), triangles.data());
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    glFrontFace(zFail ? GL_CCW : GL_CW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    endShadowStencil(true);
  }

  // Counts the mesh's own (silhouette) volume, then the per-face prisms,
  // over the same depths; expects the same stencil in every pixel.
  void compare(KObject& caster, const KLight& light, const Vec4& eye, const Vec4& target,
               bool expectZFail) {
    look(eye, target);
    drawReceivers(caster);
    ShadowReach reach;
    ASSERT_TRUE(caster.PrepareShadowVolume(eye, &light, 0, ShadowView::current(), reach));
    const ShadowVolume& volume = (*caster.shadowVolumes)[0];
    EXPECT_EQ(volume.zFail, expectZFail);
    caster.DrawShadowVolume(eye, &light, 0);
    const std::vector<uint8_t> silhouette = stencil();

    drawReceivers(caster);
    // The rays' direction as the volume takes it: no component exactly zero.
    Vec4 travel{-light.position.x, -light.position.y, -light.position.z, 0};
    for (float* c : {&travel.x, &travel.y, &travel.z}) {
      if (*c == 0) *c = 1.1754944e-37f;
    }
    travel = normalize(travel);
    travel.w = 0;
    const std::vector<Vec4> prisms = perFacePrisms(caster, travel, volume.zFail);
    ASSERT_GT(prisms.size(), static_cast<size_t>(volume.drawCount));  // the shared sides were left out
    countVolume(prisms, volume.zFail);
    const std::vector<uint8_t> perFace = stencil();
    int shadowed = 0, differing = 0;
    for (size_t i = 0; i < perFace.size(); ++i) {
      shadowed += silhouette[i] != 0;
      differing += silhouette[i] != perFace[i];
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(shadowed, kSize * kSize / 50);  // the check sees a real shadow
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
};

TEST_F(ShadowStencil, SilhouetteVolumeCountsAsEveryLitFacesPrismFromOutside) {
  auto ring = torus(16, 8, 2, 0.6f, 3);
  const KLight light = test::directionalLight({0.5f, 0.3f, 1});
  compare(*ring, light, {1, -6, 9, 1}, {-1, 0, 0, 1}, false);
}

TEST_F(ShadowStencil, SilhouetteVolumeCountsAsEveryLitFacesPrismFromInside) {
  // Under the torus's tube, between it and the ground, looking down.
  auto ring = torus(16, 8, 2, 0.6f, 3);
  const KLight light = test::directionalLight({0, 0, 1});
  compare(*ring, light, {-2, 0, 1.5f, 1}, {-2.5f, 0, 0, 1}, true);
}

TEST_F(ShadowStencil, TheViewKnowsHowFarItsNearPlaneReaches) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(90, 2, 0.5, 100);  // half-extents at 0.5: 1 across, 0.5 up
  EXPECT_NEAR(ShadowView::current().nearReach, std::sqrt(0.25f + 1 + 0.25f), 1e-4);
  setInfiniteFarPlane(0.5f);
  EXPECT_NEAR(ShadowView::current().nearReach, std::sqrt(0.25f + 1 + 0.25f), 1e-4);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, 0.5, 100);
  EXPECT_LT(ShadowView::current().nearReach, 0);
  glMatrixMode(GL_MODELVIEW);
}

// A directional light's volume ended just past the box of everything drawn
// counts as the one reaching to infinity on every receiver: nothing beyond
// the box receives a shadow. (Where the view sees past the ground's edge to
// the empty background the counts may differ; the darkening pass leaves
// those pixels alone.)
struct FiniteCase {
  const char* name;
  Vec4 towardsLight, eye, target;
  float ground;  // half the side of the ground square
  bool zFail;    // the counting mode the view asks for
};

class FiniteVolume : public ShadowStencil, public ::testing::WithParamInterface<FiniteCase> {
 protected:
  // The stencil the caster's own volume leaves, built for the given box of
  // the scene (empty: to infinity).
  static std::vector<uint8_t> countOwnVolume(KObject& caster, const KLight& light, const FiniteCase& c,
                                             const WorldBox& scene, bool& finite) {
    drawReceivers(caster, c.ground);
    ShadowView view = ShadowView::current();
    view.scene = scene;
    ShadowReach reach;
    EXPECT_TRUE(caster.PrepareShadowVolume(c.eye, &light, 0, view, reach));
    finite = (*caster.shadowVolumes)[0].finite;
    EXPECT_EQ((*caster.shadowVolumes)[0].zFail, c.zFail);
    caster.DrawShadowVolume(c.eye, &light, 0);
    return stencil();
  }

  // For each pixel: did a receiver draw into it?
  static std::vector<bool> drawnInto() {
    std::vector<float> depth(static_cast<size_t>(kSize) * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    std::vector<bool> drawn(depth.size());
    for (size_t i = 0; i < depth.size(); ++i) drawn[i] = depth[i] < 1.0f;
    return drawn;
  }
};

TEST_P(FiniteVolume, CountsAsTheVolumeToInfinity) {
  const FiniteCase& c = GetParam();
  auto ring = torus(16, 8, 2, 0.6f, 3);
  const KLight light = test::directionalLight(c.towardsLight);
  look(c.eye, c.target);
  WorldBox scene;
  ASSERT_TRUE(ring->GrowDrawnBox(scene));
  scene.grow({-c.ground, -c.ground, 0, 1});
  scene.grow({c.ground, c.ground, 0, 1});

  bool finite = true;
  const std::vector<uint8_t> infinite = countOwnVolume(*ring, light, c, {}, finite);
  EXPECT_FALSE(finite);
  const std::vector<uint8_t> ended = countOwnVolume(*ring, light, c, scene, finite);
  EXPECT_TRUE(finite);
  const ShadowVolume& volume = (*ring->shadowVolumes)[0];
  for (int32_t i = 0; i < volume.end; ++i) {
    const Vec4& v = volume.vertices[static_cast<size_t>(i)];
    ASSERT_EQ(v.w, 1.0f) << i;
    if (i >= volume.capsStart && i < volume.nearCapsStart) {
      const bool outside = v.x < scene.low.x || v.y < scene.low.y || v.z < scene.low.z ||
                           v.x > scene.high.x || v.y > scene.high.y || v.z > scene.high.z;
      ASSERT_TRUE(outside) << "far cap point " << i << " lies in the scene's box";
    }
  }
  const std::vector<bool> drawn = drawnInto();
  int shadowed = 0, differing = 0, empty = 0;
  for (size_t i = 0; i < infinite.size(); ++i) {
    if (!drawn[i]) {
      ++empty;
      continue;
    }
    shadowed += infinite[i] != 0;
    differing += (infinite[i] != 0) != (ended[i] != 0);
  }
  EXPECT_GT(shadowed, kSize * kSize / 200);  // the check sees a real shadow
  if (c.ground < 10) {
    EXPECT_GT(empty, kSize * kSize / 10);  // and the view past the ground
  }
  EXPECT_LE(differing, 2) << "of " << shadowed;  // a pixel on an edge, where the sides split apart
}

INSTANTIATE_TEST_SUITE_P(
    Stencil, FiniteVolume,
    ::testing::Values(
        FiniteCase{"FromOutside", {0.5f, 0.3f, 1, 0}, {1, -6, 9, 1}, {-1, 0, 0, 1}, 30, false},
        FiniteCase{"FromInside", {0, 0, 1, 0}, {-2, 0, 1.5f, 1}, {-2.5f, 0, 0, 1}, 30, true},
        // From above, past the edge of a small ground: the view goes through
        // the volume and out of its far end with nothing behind.
        FiniteCase{"PastTheGroundsEdge", {0.5f, 0.3f, 1, 0}, {4, 3, 10, 1}, {-3, -2, -1, 1}, 2.5f,
                   false}),
    [](const ::testing::TestParamInfo<FiniteCase>& info) { return info.param.name; });

TEST_F(ShadowStencil, ClonesSeenFromOutsideCountInFrontAsTheyWouldBehind) {
  // Three clones in a row; from above, the eye is outside every volume, so
  // the sides alone (z-pass) leave what the sides and caps leave counted
  // behind the receivers (z-fail).
  auto ring = torus(16, 8, 1, 0.4f, 2);
  ring->instances.assign(3, Instance{});
  for (int i = 0; i < 3; ++i) ring->instances[i].matrix.t = {static_cast<float>(i) * 3 - 3, 0, 0, 0};
  const KLight light = test::directionalLight({0.5f, 0.3f, 1});
  const Vec4 eye{0, -5, 9, 1};
  look(eye, {-1, 0, 0, 1});
  drawReceivers(*ring);
  ShadowReach reach;
  ASSERT_TRUE(ring->PrepareShadowVolume(eye, &light, 0, ShadowView::current(), reach));
  const ShadowVolume& volume = (*ring->shadowVolumes)[0];
  EXPECT_FALSE(volume.zFail);
  const std::vector<Vec4> all(volume.vertices.begin(), volume.vertices.begin() + volume.end);
  countVolume({all.begin(), all.begin() + volume.capsStart}, false);
  const std::vector<uint8_t> inFront = stencil();
  drawReceivers(*ring);
  countVolume(all, true);
  const std::vector<uint8_t> behind = stencil();
  int shadowed = 0, differing = 0;
  for (size_t i = 0; i < inFront.size(); ++i) {
    shadowed += inFront[i] != 0;
    differing += (inFront[i] != 0) != (behind[i] != 0);
  }
  EXPECT_GT(shadowed, kSize * kSize / 50);
  EXPECT_LE(differing, shadowed / 200) << "of " << shadowed;  // a few pixels on the edges
}

}  // namespace
}  // namespace quib
