// Particle clouds: a KParticleObject draws the points of one of the
// process-wide particle slots, so several Particles nodes naming a slot
// share one cloud. An object with Animate 0 seeds its slot; one with
// Animate 1 moves the slot's points each time it is drawn.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "mesh/base_object.h"
#include "mesh/crt_random.h"

namespace quib {

struct ExecutionContext;

struct ParticleRecord {
  float position[3];
  float previous[3];
  float force[3];
  float strength;
  float age;
  float phase;
};

// One cloud: the points drawn and the attractor points they follow.
struct ParticleSlot {
  static constexpr int32_t kCapacity = 10000;
  std::array<ParticleRecord, kCapacity> drawn{};   // zero until seeded
  std::array<ParticleRecord, kCapacity> target{};
};

// The particle slots and the random sequence that seeds them, shared by the
// whole process. Slot numbers 0 .. 4 all have storage (the catalog allows 4).
class ParticleSlots {
 public:
  static constexpr int32_t kSlotCount = 5;

  // The slot's storage, made on first use.
  ParticleSlot& slot(int32_t index);
  CrtRandom& random() { return random_; }
  // Forgets every cloud and restarts the sequence (tests).
  void reset();

 private:
  std::array<std::unique_ptr<ParticleSlot>, kSlotCount> slots_;
  CrtRandom random_;
};

ParticleSlots& particleSlots();

// Count and slot as the storage allows them.
int32_t clampParticleCount(int32_t count);
int32_t clampParticleSlot(int32_t slot);
// trunc(size), saturated to the int32 range (NaN gives 0); drawing uses at
// least 1, the smallest size GL takes.
int32_t particlePointSize(float size);

// The motion of the first count points of a slot: 100 Euler steps of the
// attractor for the targets, then the damped spring for the drawn points.
void StepAttractor(ParticleSlot& slot, int32_t count);
void FollowTargets(ParticleSlot& slot, int32_t count);

class KParticleObject : public KBaseObject {
 public:
  int32_t count = 0;
  int32_t pointSize = 1;
  int32_t slot = 0;
  int32_t animate = 0;

  KParticleObject() { typeId = kTypeParticles; }
  // Construction: seeds the slot (Animate 0) and measures the bounds.
  KParticleObject(int32_t count, int32_t pointSize, int32_t slot, int32_t animate);

  std::unique_ptr<KBaseObject> CreateObject() const override {
    return std::make_unique<KParticleObject>();
  }
  bool CheckConsistencyQuick() override { return true; }
  bool CheckConsistency() override { return true; }
  int32_t VertexCount() const override { return 0; }
  int32_t FaceCount() const override { return 0; }
  void CopyTo(KBaseObject* destination, uint32_t mask) override;
  bool Render(ViewFrustum* frustum, int32_t lightIndex, uint8_t skipMaterial,
              int32_t pass) override;
  void UpdateBounds() override;
  void UpdateWorldBounds(int32_t instance) override;

  // Seeds the slot with a random cloud unless the object animates.
  void InitParticles();
};

void executeParticles(ExecutionContext& context);

}  // namespace quib
