// Particles: one particle object over a shared particle slot.
#include "engine/context.h"
#include "mesh/object_list.h"
#include "mesh/particles.h"
#include "mesh/slots.h"

namespace quib {

void executeParticles(ExecutionContext& context) {
  ObjectList* list = outputObjectList(context);
  if (!list) return;
  namespace s = slots::Particles;
  // The object is built before the list is cleared, so with Animate 0 the slot is seeded during
  // construction; PointSize becomes an integer through particlePointSize.
  auto cloud = std::make_unique<KParticleObject>(context.intAt(s::kCount),
                                                 particlePointSize(context.floatAt(s::kPointSize)),
                                                 context.intAt(s::kSlot),
                                                 context.intAt(s::kAnimate));
  // Leaves exactly one object in the output.
  list->clear();
  list->append(std::move(cloud));
}

}  // namespace quib
