// Merge and Clone: operators that build a list from other lists.
#include "engine/context.h"
#include "mesh/object_list.h"
#include "mesh/operators.h"
#include "mesh/slots.h"

namespace quib {

// The output is cleared, then filled with a full copy of the first input, then clones of every
// further input are appended; missing inputs are skipped.
void executeMerge(ExecutionContext& context) {
  ObjectList* output = outputObjectList(context);
  ObjectList* first = inputObjectList(context, 0);
  if (!output || !first) return;
  output->clear();
  CopyInputs(*first, *output, CopyAll);
  for (int i = 1; i < objectListInputCount(context); ++i) {
    if (ObjectList* other = inputObjectList(context, i)) appendClones(*output, *other);
  }
}

void executeClone(ExecutionContext& context) {
  ObjectList* output = outputObjectList(context);
  ObjectList* first = inputObjectList(context, 0);
  if (!output || !first) return;
  // This copies with the CopyBase mask, then gives every object the same instance settings from
  // the Clone slots.
  CopyInputs(*first, *output, CopyBase);
  const auto vec4 = [&](int slot) {
    const Vec3 v = context.vectorAt(slot);
    // The w component is zeroed, so position, rotation and scale act as directions, not points.
    return Vec4{v.x, v.y, v.z, 0};
  };
  using namespace slots::Clone;
  const Vec4 position = vec4(kPosition), rotation = vec4(kRotation), scale = vec4(kScale);
  for (const auto& object : *output) {
    object->SetInstances(position, rotation, scale, context.intAt(kNoise), context.intAt(kCount),
                         context.intAt(kDistribution), context.floatAt(kScaleUniformness));
  }
}

}  // namespace quib
