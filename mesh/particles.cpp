// Particle slots, their motion, and the particle object's own operations.
#include "mesh/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "material/kmaterial.h"
#include "material/kshader.h"
#include "platform/gl.h"

namespace quib {

// The index is clamped, so any int32 reaches a slot (-3 gives slot 0, 9 gives slot 4), and the
// slot's two record arrays are allocated only on first use.
ParticleSlot& ParticleSlots::slot(int32_t index) {
  std::unique_ptr<ParticleSlot>& s = slots_[clampParticleSlot(index)];
  if (!s) s = std::make_unique<ParticleSlot>();
  return *s;
}

// Destroys each slot's storage, so the next slot() call hands out zeroed records, and restarts the
// random sequence so seeding repeats from its start.
void ParticleSlots::reset() {
  for (auto& s : slots_) s.reset();
  random_ = CrtRandom();
}

ParticleSlots& particleSlots() {
  // A function-local static: one instance for the whole process, built on the first call.
  static ParticleSlots slots;
  return slots;
}

int32_t clampParticleCount(int32_t count) {
  return std::clamp(count, 0, ParticleSlot::kCapacity);
}

int32_t clampParticleSlot(int32_t slot) {
  return std::clamp(slot, 0, ParticleSlots::kSlotCount - 1);
}

int32_t particlePointSize(float size) {
  if (std::isnan(size)) return 0;
  // The float range is checked before converting, since casting an out-of-range float to int32 is
  // undefined; e.g. 3.9 gives 3, -2.5 gives -2, 1e10 gives INT32_MAX.
  if (size >= 2147483648.0f) return INT32_MAX;
  if (size <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(size);  // truncates toward zero
}

void StepAttractor(ParticleSlot& s, int32_t count) {
  // Blocks of independent points, so the compiler can step several at once;
  // each point's arithmetic is the same as stepping it alone.
  constexpr int kLanes = 8;
  constexpr float dt = 0.0001f;
  count = clampParticleCount(count);
  for (int32_t base = 0; base < count; base += kLanes) {
    // The last block may be partial (count 13 gives blocks of 8 and 5); the unused lanes stay
    // zero, are stepped, and are never written back.
    const int n = std::min<int32_t>(kLanes, count - base);
    float x[kLanes] = {}, y[kLanes] = {}, z[kLanes] = {};
    for (int l = 0; l < n; ++l) {
      const float* p = s.target[base + l].position;
      x[l] = p[0], y[l] = p[1], z[l] = p[2];
    }
    // Each call advances every target by 100 steps of 0.0001 under x' = 10(y - x), y' = 28x - y -
    // xz, z' = xy - 2z.
    for (int step = 0; step < 100; ++step) {
      for (int l = 0; l < kLanes; ++l) {
        // The old values are captured first so all three updates read the same step's position.
        const float px = x[l], py = y[l], pz = z[l];
        x[l] = px + (-10.0f * px + 10.0f * py) * dt;
        y[l] = py + (28.0f * px - py - px * pz) * dt;
        z[l] = pz + (-2.0f * pz + px * py) * dt;
      }
    }
    for (int l = 0; l < n; ++l) {
      float* p = s.target[base + l].position;
      p[0] = x[l], p[1] = y[l], p[2] = z[l];
    }
  }
}

void FollowTargets(ParticleSlot& s, int32_t count) {
  count = clampParticleCount(count);
  for (int32_t i = 0; i < count; ++i) {
    ParticleRecord& d = s.drawn[i];
    const ParticleRecord& t = s.target[i];
    d.strength = t.strength;
    // The force pulls the drawn point toward its target with a gain of 0.01.
    for (int a = 0; a < 3; ++a) d.force[a] = (d.position[a] - t.position[a]) * -0.01f;
    // With the seeded strength 1e8 this makes k about 1, so the full force is added each step.
    const float k = d.strength * 0.0001f * 0.0001f;
    for (int a = 0; a < 3; ++a) {
      const float p = d.position[a];
      // The current minus the previous position stands for velocity; the scaled force is added to
      // it before previous is moved up.
      d.position[a] = d.position[a] + ((p - d.previous[a]) + d.force[a] * k);
      d.previous[a] = p;
    }
  }
}

KParticleObject::KParticleObject(int32_t count_, int32_t pointSize_, int32_t slot_,
                                 int32_t animate_)
    : KParticleObject() {
  // Count and slot are clamped here, so later code can index the slot arrays with them; pointSize
  // and animate are kept as given.
  count = clampParticleCount(count_);
  pointSize = pointSize_;
  slot = clampParticleSlot(slot_);
  animate = animate_;
  InitParticles();
  UpdateBounds();
  UpdateWorldBounds(0);
}

void KParticleObject::InitParticles() {
  // Animating objects move whatever an Animate 0 object seeded; an unseeded slot's points start at
  // the origin, where all three rates are zero, so they never move.
  if (animate != 0) return;
  ParticleSlot& s = particleSlots().slot(slot);
  CrtRandom& rand = particleSlots().random();
  for (int32_t i = 0; i < clampParticleCount(count); ++i) {
    ParticleRecord& t = s.target[i];
    ParticleRecord& d = s.drawn[i];
    // Three draws, in order, for x, y and z.
    for (int a = 0; a < 3; ++a) t.position[a] = static_cast<float>(rand.next()) / 635.0f;
    for (int a = 0; a < 3; ++a) {
      t.previous[a] = t.position[a];
      // Drawn and previous positions start on the target, so the first FollowTargets step has zero
      // velocity and zero force.
      d.previous[a] = d.position[a] = t.position[a];
    }
    t.age = 0;
    t.strength = 1e8f;
    t.force[0] = 0, t.force[1] = 10000.0f, t.force[2] = 0;
    t.phase = static_cast<float>(rand.next()) / 65635.0f;
  }
}

void KParticleObject::UpdateBounds() {
  // A fixed box of ±1000 whatever the count; the w components are kept as they were.
  bounds.localMin = {-1000, -1000, -1000, bounds.localMin.w};
  bounds.localMax = {1000, 1000, 1000, bounds.localMax.w};
  bounds.finishLocal();
}

void KParticleObject::UpdateWorldBounds(int32_t) {
  UpdateBounds();
  worldBoundsFromLocal(nullptr);
}

void KParticleObject::CopyTo(KBaseObject* destination, uint32_t mask) {
  auto* d = dynamic_cast<KParticleObject*>(destination);
  uint32_t effective = 0;
  // A destination of another type, or one that beginCopy declines, is left unchanged.
  if (!d || !beginCopy(d, mask, effective)) return;
  copyBasePart(*d, effective);
  d->count = count;
  d->pointSize = pointSize;
  d->slot = slot;
  d->animate = animate;
}

bool KParticleObject::Render(ViewFrustum*, int32_t lightIndex, uint8_t skipMaterial, int32_t) {
  if (!visible) return false;
  if (showBounds) DrawBounds(&bounds, 0);
  // Made on every call so the path without material or shader has something to apply and restore.
  KMaterial fallback;
  if (!skipMaterial) {
    if (material) material->apply(lightIndex);
    else if (shader) shader->bind(lightIndex);
    else fallback.apply(lightIndex);
  }
  float world[16];
  transform.world.toGL(world);
  glPushMatrix();
  glMultMatrixf(world);
  // A pointSize of 0 or below draws at 1.
  glPointSize(static_cast<float>(std::max(pointSize, 1)));  // GL refuses sizes below 1
  ParticleSlot& s = particleSlots().slot(slot);
  const int32_t n = clampParticleCount(count);
  // Motion happens inside Render, so the cloud advances once per draw; several animating objects
  // on one slot each advance it.
  if (animate != 0) {
    StepAttractor(s, n);
    FollowTargets(s, n);
  }
  glPushMatrix();
  // Points are drawn at a tenth of their stored size, inside the object's world transform.
  glScalef(0.1f, 0.1f, 0.1f);
  glBegin(GL_POINTS);
  glColor4d(0.2, 0.2, 0.2, 1);
  for (int32_t i = 0; i < n; ++i) glVertex3fv(s.drawn[i].position);
  glEnd();
  glPopMatrix();
  glPopMatrix();
  // Takes the same branch as above, so whatever was applied or bound is the thing restored.
  if (!skipMaterial) {
    if (material) material->restore();
    else if (shader) shader->unbind();
    else fallback.restore();
  }
  return true;
}

}  // namespace quib
