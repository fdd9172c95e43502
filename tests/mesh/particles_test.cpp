// Particle clouds: the seeding sequence, slots, the motion, copies and the
// points drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/object_list.h"
#include "mesh/particles.h"
#include "mesh/slots.h"
#include "mesh_fixtures.h"
#include "platform/gl.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

using testing::OperatorCall;
namespace s = slots::Particles;

// particleSlots() holds process-wide state, including the random sequence. Resetting it before and
// after each test puts the sequence back to its start, so the first draw is 41 again, as
// AnimatingObjectsDoNotSeed checks.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override { particleSlots().reset(); }
  void TearDown() override { particleSlots().reset(); }

  // Writes the four slots, runs the operator and returns its single output as a particle object.
  // It returns null when there is not exactly one output or when that output is of another kind.
  static KParticleObject* run(OperatorCall& call, int32_t count, float pointSize, int32_t slot,
                              int32_t animate) {
    call.set(s::kCount, count).setFloat(s::kPointSize, pointSize).set(s::kSlot, slot);
    call.set(s::kAnimate, animate);
    call.run(executeParticles);
    EXPECT_EQ(call.output.count(), 1);
    return call.output.count() == 1 ? dynamic_cast<KParticleObject*>(call.output.at(0)) : nullptr;
  }
};

// A default-constructed generator starts at seed one. Later tests depend on these exact values,
// since 41, 18467, 6334 and 26500 become the first particle.
TEST(CrtRandom, FirstValuesForSeedOne) {
  CrtRandom rand;
  for (int32_t expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464})
    EXPECT_EQ(rand.next(), expected);
}

TEST(CrtRandom, StaysInFifteenBitsAcrossTheWrap) {
  // Starting from the largest 32-bit seed, every one of 100,000 draws must still fall in 0..kMax.
  CrtRandom rand(0xFFFFFFFFu);
  for (int i = 0; i < 100000; ++i) {
    const int32_t v = rand.next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, CrtRandom::kMax);
  }
}

// Each particle takes four draws in order: three positions scaled by 1/635 and a phase scaled by
// 1/65635. Particle 0 gets 41, 18467, 6334 and 26500, so particle 1 starts at the fifth draw,
// 19169. A point size of 2.9 is stored as 2.
TEST_F(Particles, SeedingTakesFourDrawsPerParticleInOrder) {
  OperatorCall call;
  KParticleObject* cloud = run(call, 2, 2.9f, 0, 0);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->typeId, kTypeParticles);
  EXPECT_EQ(cloud->count, 2);
  EXPECT_EQ(cloud->pointSize, 2);  // truncated
  const ParticleSlot& slot = particleSlots().slot(0);
  const ParticleRecord& t0 = slot.target[0];
  EXPECT_EQ(t0.position[0], 41.0f / 635.0f);
  EXPECT_EQ(t0.position[1], 18467.0f / 635.0f);
  EXPECT_EQ(t0.position[2], 6334.0f / 635.0f);
  EXPECT_EQ(t0.phase, 26500.0f / 65635.0f);
  // Seeding also fixes strength at 1e8, force y at 10000 and age at 0. It starts previous and the
  // drawn copy at the seeded position.
  EXPECT_EQ(t0.strength, 1e8f);
  EXPECT_EQ(t0.force[1], 10000.0f);
  EXPECT_EQ(t0.age, 0.0f);
  EXPECT_EQ(slot.target[1].position[0], 19169.0f / 635.0f);
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(t0.previous[a], t0.position[a]);
    EXPECT_EQ(slot.drawn[0].position[a], t0.position[a]);
    EXPECT_EQ(slot.drawn[0].previous[a], t0.position[a]);
  }
  // The sequence is the process's: a second seeding goes on from it.
  OperatorCall again;
  run(again, 1, 1, 1, 0);
  CrtRandom reference;
  // Two particles used 2 × 4 = 8 draws, so slot 1's first coordinate is the ninth draw.
  for (int i = 0; i < 8; ++i) reference.next();
  EXPECT_EQ(particleSlots().slot(1).target[0].position[0], reference.next() / 635.0f);
}

// 10,000 particles fill slot 3. Every coordinate lies between 0 and 32767/635 ≈ 51.60, and with
// that many draws the largest one exceeds 51.5.
TEST_F(Particles, FullSlotLiesInTheSeedCube) {
  OperatorCall call;
  run(call, 10000, 1, 3, 0);
  const ParticleSlot& slot = particleSlots().slot(3);
  float high = 0;
  for (const ParticleRecord& p : slot.target) {
    for (float c : p.position) {
      ASSERT_GE(c, 0.0f);
      high = std::max(high, c);
    }
  }
  EXPECT_LE(high, 32767.0f / 635.0f);
  EXPECT_GT(high, 51.5f);
}

// Count is held to 0..10000 and the slot to 0..4. The point size is truncated, NaN becomes 0, and
// floats beyond the int range saturate. For example, 20000, 9 and 40 come out as 10000, 4 and 40,
// and −3, −1 and 0.5 come out as 0, 0 and 0.
TEST_F(Particles, ParametersOutsideTheStorageAreClamped) {
  struct Case {
    int32_t count, slot;
    float pointSize;
    int32_t wantCount, wantSlot, wantPointSize;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case c : {Case{5, 4, 1.5f, 5, 4, 1}, Case{20000, 9, 40, 10000, 4, 40},
                       Case{-3, -1, 0.5f, 0, 0, 0}, Case{1, 2, nan, 1, 2, 0},
                       Case{1, 2, 1e30f, 1, 2, INT32_MAX}, Case{1, 2, -1e30f, 1, 2, INT32_MIN}}) {
    OperatorCall call;
    KParticleObject* cloud = run(call, c.count, c.pointSize, c.slot, 0);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->count, c.wantCount) << c.count;
    EXPECT_EQ(cloud->slot, c.wantSlot) << c.slot;
    EXPECT_EQ(cloud->pointSize, c.wantPointSize) << c.pointSize;
  }
}

// Slot 3 is seeded first with one particle, which takes four draws, so slot 4's first coordinate
// is the fifth draw.
TEST_F(Particles, SlotFourHasItsOwnCloud) {
  OperatorCall a, b;
  run(a, 1, 1, 3, 0);
  run(b, 1, 1, 4, 0);
  EXPECT_NE(particleSlots().slot(3).target[0].position[0],
            particleSlots().slot(4).target[0].position[0]);
  EXPECT_EQ(particleSlots().slot(4).target[0].position[0], 19169.0f / 635.0f);  // fifth draw
}

// With animate set, the operator seeds nothing. The slot's first coordinate stays 0, and the next
// draw is still the sequence's first.
TEST_F(Particles, AnimatingObjectsDoNotSeed) {
  OperatorCall call;
  run(call, 100, 1, 2, 1);
  EXPECT_EQ(particleSlots().slot(2).target[0].position[0], 0.0f);
  EXPECT_EQ(particleSlots().random().next(), 41);  // nothing drawn from the sequence
}

// The cloud's bounds are a fixed ±1000 cube whatever the particles, so the local radius is √3 ×
// 1000 ≈ 1732.05.
TEST_F(Particles, BoundsAreTheFixedBox) {
  OperatorCall call;
  KParticleObject* cloud = run(call, 10, 1, 0, 0);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->bounds.localMin.x, -1000.0f);
  EXPECT_EQ(cloud->bounds.worldMax.z, 1000.0f);
  EXPECT_NEAR(cloud->bounds.localRadius, std::sqrt(3.0f) * 1000.0f, 0.1f);
  // Moving the cloud by 5 along x shifts the world box, so its minimum x becomes −1000 + 5 = −995.
  cloud->SetTransform({5, 0, 0, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  EXPECT_EQ(cloud->bounds.worldMin.x, -995.0f);
}

// Each point steps alone exactly as in a block of points.
TEST(ParticleMotion, AttractorStepsEachPointAlone) {
  auto slot = std::make_unique<ParticleSlot>();
  const int32_t count = 11;  // a full block and a partial one
  for (int i = 0; i < count; ++i) {
    for (int a = 0; a < 3; ++a) slot->target[i].position[a] = 1.0f + 0.37f * i + 0.11f * a;
  }
  slot->target[count].position[0] = 7;  // beyond count: untouched
  // This copy of the starting positions is taken before the slot is stepped.
  auto reference = std::make_unique<ParticleSlot>(*slot);
  StepAttractor(*slot, count);
  for (int i = 0; i < count; ++i) {
    float x = reference->target[i].position[0], y = reference->target[i].position[1],
          z = reference->target[i].position[2];
    for (int step = 0; step < 100; ++step) {
      const float nx = x + (-10.0f * x + 10.0f * y) * 0.0001f;
      const float ny = y + (28.0f * x - y - x * z) * 0.0001f;
      const float nz = z + (-2.0f * z + x * y) * 0.0001f;
      x = nx, y = ny, z = nz;
    }
    EXPECT_EQ(slot->target[i].position[0], x) << i;
    EXPECT_EQ(slot->target[i].position[1], y) << i;
    EXPECT_EQ(slot->target[i].position[2], z) << i;
  }
  EXPECT_EQ(slot->target[count].position[0], 7.0f);
}

// The start sits near the rest point x = y = √54 ≈ 7.348, z = 27, where 28x − x − xz = 0 and x² =
// 2z. Over 50 frames the drawn point must stay within 0.05 of its target on each axis.
TEST(ParticleMotion, DrawnPointFollowsItsTarget) {
  auto slot = std::make_unique<ParticleSlot>();
  ParticleRecord& t = slot->target[0];
  ParticleRecord& d = slot->drawn[0];
  t.strength = 1e8f;
  // Near a rest point of the attractor, where the target moves slowly.
  const float start[3] = {7.35f, 7.34f, 27.0f};
  for (int a = 0; a < 3; ++a) {
    t.position[a] = start[a];
    d.position[a] = d.previous[a] = t.position[a];
  }
  for (int frame = 0; frame < 50; ++frame) {
    StepAttractor(*slot, 1);
    FollowTargets(*slot, 1);
    for (int a = 0; a < 3; ++a) ASSERT_NEAR(d.position[a], t.position[a], 0.05f) << frame;
  }
  // The drawn record's strength is checked against the 1e8 that was given only to the target.
  EXPECT_EQ(d.strength, 1e8f);
  // One step by the formula: the spring pulls toward the target.
  d.position[0] = 2, d.previous[0] = 1, t.position[0] = 0;
  FollowTargets(*slot, 1);
  // Traced: force = (2 − 0) × −0.01 = −0.02. The step factor 1e8 × 0.0001 × 0.0001 is 1, so the
  // new position is 2 + (2 − 1) − 0.02 = 2.98, and previous takes the old position, 2.
  const float force = (2.0f - 0.0f) * -0.01f;
  EXPECT_EQ(d.force[0], force);
  EXPECT_EQ(d.position[0], 2.0f + ((2.0f - 1.0f) + force * (1e8f * 0.0001f * 0.0001f)));
  EXPECT_EQ(d.previous[0], 2.0f);
}

// CreateObject gives a blank object of the cloud's kind, and CopyTo with CopyAll carries count,
// point size, slot and animate onto it. Copying onto a cube, which is not a particle object,
// leaves the cube's 8 vertices as they were.
TEST_F(Particles, CopyCarriesTheCloudFields) {
  OperatorCall call;
  KParticleObject* cloud = run(call, 7, 3, 2, 1);
  ASSERT_NE(cloud, nullptr);
  OperatorCall clone;
  clone.addInput().append(cloud->CreateObject());
  cloud->CopyTo(clone.inputs[0]->at(0), CopyAll);
  auto* copy = dynamic_cast<KParticleObject*>(clone.inputs[0]->at(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->count, 7);
  EXPECT_EQ(copy->pointSize, 3);
  EXPECT_EQ(copy->slot, 2);
  EXPECT_EQ(copy->animate, 1);
  // Not a particle object: nothing happens.
  auto mesh = testing::makeCube();
  cloud->CopyTo(mesh.get(), CopyAll);
  EXPECT_EQ(mesh->VertexCount(), 8);
}

// The orthographic projection spans −1..1 on x and y, with depth and lighting off and a black
// clear. A point's pixel and colour therefore follow directly from what the cloud draws. TearDown
// fails the test on any pending GL error.
class ParticleDrawing : public test::GLTest {
 protected:
  void SetUp() override {
    test::GLTest::SetUp();
    particleSlots().reset();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    particleSlots().reset();
  }
};

// The probed pixel is at (0.5 + 1) / 2 = 3/4 of the width and at mid height. The pixel at 1/4
// width, x = −0.5, must stay black because no point is there. A red and blue of 51 are 0.2 × 255.
TEST_F(ParticleDrawing, PointsAreGreyScaledByATenth) {
  ParticleSlot& slot = particleSlots().slot(1);
  slot.drawn[0].position[0] = 5;  // x = 0.5 after the tenth
  KParticleObject cloud(1, 6, 1, 1);
  cloud.animate = 0;  // draw the point where it is
  EXPECT_TRUE(cloud.Render(nullptr, 0, 1, 0));
  const RgbaImage image = test::readBack();
  const int x = test::kGLWidth * 3 / 4, y = test::kGLHeight / 2;
  EXPECT_NEAR(image.at(x, y)[0], 51, 2);  // 0.2 grey
  EXPECT_NEAR(image.at(x, y)[2], 51, 2);
  EXPECT_EQ(image.at(test::kGLWidth / 4, y)[0], 0);
  GLfloat size = 0;
  // Render leaves the GL point size at the cloud's 6 afterwards.
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 6.0f);
}

// With visible at 0, Render returns false and does not step the motion, so the 3 written into the
// target's x stays. Once the cloud is visible again, one Render both draws and moves the target.
TEST_F(ParticleDrawing, HiddenCloudDrawsNothingAndDoesNotMove) {
  OperatorCall call;
  call.set(s::kCount, 3).setFloat(s::kPointSize, 4).set(s::kSlot, 0).set(s::kAnimate, 1);
  call.run(executeParticles);
  auto* cloud = dynamic_cast<KParticleObject*>(call.output.at(0));
  ASSERT_NE(cloud, nullptr);
  particleSlots().slot(0).target[0].position[0] = 3;
  cloud->visible = 0;
  EXPECT_FALSE(cloud->Render(nullptr, 0, 0, 0));
  EXPECT_EQ(particleSlots().slot(0).target[0].position[0], 3.0f);
  cloud->visible = 1;
  EXPECT_TRUE(cloud->Render(nullptr, 0, 1, 0));
  EXPECT_NE(particleSlots().slot(0).target[0].position[0], 3.0f);  // animated once
}

}  // namespace
}  // namespace quib
