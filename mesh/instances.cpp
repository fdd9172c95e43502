// Clone: the same mesh drawn at several placements.
#include "engine/log.h"
#include "mesh/copy_placement.h"
#include "mesh/kobject.h"

namespace quib {

void KObject::SetInstances(const Vec4& position, const Vec4& rotation, const Vec4& scale,
                           int32_t noise, int32_t count, int32_t distribution,
                           float scaleUniformness) {
  if (!CheckConsistencyQuick()) return;
  if (count < 1) {
    // A Clone keyed or scripted to 0 hides its object: without instances the
    // mesh fails the quick check and is neither drawn nor copied on.
    instances.clear();
    return;
  }
  if (count > kMaxCopies) {
    log("Clone: %d instances is more than %d; the instances stay as they are", count, kMaxCopies);
    return;
  }
  const std::vector<CopyPlacement> placements =
      copyPlacements(position, rotation, scale, noise, count, distribution, scaleUniformness);
  std::vector<Instance> next(placements.size());
  for (size_t i = 0; i < placements.size(); ++i) next[i].matrix = placements[i].matrix();
  instances = std::move(next);
}

}  // namespace quib
