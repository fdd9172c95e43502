#include "gpu/shared_targets.h"

#include <array>
#include <memory>

namespace quib {
namespace {

constexpr int kCount = static_cast<int>(SharedTarget::kCount);

std::array<std::unique_ptr<KTexture>, kCount>& targets() {
  static std::array<std::unique_ptr<KTexture>, kCount> all;
  return all;
}

}  // namespace

KTexture& sharedTarget(SharedTarget which) {
  auto& slot = targets()[static_cast<int>(which)];
  if (!slot) {
    slot = std::make_unique<KTexture>();
    if (which == SharedTarget::kBlurPingPong) {
      slot->wrapS = slot->wrapT = 4;  // mirrored repeat
      slot->filtering = true;
      slot->blend = 0;
      slot->mappingChannel = 1;
    }
  }
  return *slot;
}

void releaseSharedTargets() {
  for (auto& slot : targets()) slot.reset();
}

}  // namespace quib
