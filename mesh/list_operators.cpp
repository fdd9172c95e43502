// Merge and Clone: operators that build a list from other lists.
#include "engine/context.h"
#include "mesh/object_list.h"
#include "mesh/operators.h"

namespace quib {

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
  CopyInputs(*first, *output, CopyBase);
  const auto vec4 = [&](int slot) {
    const Vec3 v = context.vectorAt(slot);
    return Vec4{v.x, v.y, v.z, 0};
  };
  const Vec4 position = vec4(1), rotation = vec4(4), scale = vec4(7);
  for (const auto& object : *output) {
    object->SetInstances(position, rotation, scale, context.intAt(10), context.intAt(0),
                         context.intAt(11), context.floatAt(12));
  }
}

}  // namespace quib
