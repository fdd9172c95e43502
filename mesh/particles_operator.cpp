// Particles: one particle object over a shared particle slot.
#include "engine/context.h"
#include "mesh/object_list.h"
#include "mesh/particles.h"

namespace quib {

namespace {

constexpr NamedSlot kParticleSlotNames[] = {
    {"Particles", "Count", slots::Particles::kCount},
    {"Particles", "PointSize", slots::Particles::kPointSize},
    {"Particles", "Slot", slots::Particles::kSlot},
    {"Particles", "Animate", slots::Particles::kAnimate},
};

}  // namespace

SlotNames particleSlotNames() { return kParticleSlotNames; }

void executeParticles(ExecutionContext& context) {
  ObjectList* list = outputObjectList(context);
  if (!list) return;
  namespace s = slots::Particles;
  auto cloud = std::make_unique<KParticleObject>(context.intAt(s::kCount),
                                                 particlePointSize(context.floatAt(s::kPointSize)),
                                                 context.intAt(s::kSlot),
                                                 context.intAt(s::kAnimate));
  list->clear();
  list->append(std::move(cloud));
}

}  // namespace quib
