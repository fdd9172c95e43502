/*
 * Keeps one KTexture per SharedTarget in a table made on first use, so every pass asking for the
 * same target gets the same object until releaseSharedTargets resets all of them along with the
 * nearest sampler. The blur ping-pong and grain entries get their sampling settings when created,
 * and the grain is filled and uploaded at that moment.
 */
#include "gpu/shared_targets.h"

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace quib {
namespace {

constexpr int kCount = static_cast<int>(SharedTarget::kCount);

// A function-local static, so the table is built on first call and not during static
// initialisation.
std::array<std::unique_ptr<KTexture>, kCount>& targets() {
  static std::array<std::unique_ptr<KTexture>, kCount> all;
  return all;
}

// The same bytes on every run and machine: the generator is fully specified.
void makeGrain(KTexture& grain) {
  // The seed is fixed and minstd_rand's constants are set by the standard, so the sequence never
  // varies.
  std::minstd_rand random(20261213);
  std::vector<uint8_t> bytes(static_cast<size_t>(kGrainSide) * kGrainSide * 4);
  // Each byte takes bits 16 to 23 of one generator output.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() >> 16);
  grain.wrapS = grain.wrapT = 3;  // repeat
  grain.blend = 0;
  grain.mappingChannel = 1;
  // Filtering is false, so the grain is read nearest; there are no mipmaps and the anisotropy
  // level is 0.
  grain.upload2D(kGrainSide, kGrainSide, GL_RGBA, GL_UNSIGNED_BYTE, false, false, bytes.data(), 0,
                 false);
}

}  // namespace

KTexture& sharedTarget(SharedTarget which) {
  // which must be below kCount; nothing checks it.
  auto& slot = targets()[static_cast<int>(which)];
  if (!slot) {
    slot = std::make_unique<KTexture>();
    // Settings are applied only at creation, so later changes by a pass stay on the shared object.
    if (which == SharedTarget::kBlurPingPong) {
      slot->wrapS = slot->wrapT = 4;  // mirrored repeat
      slot->filtering = true;
      slot->blend = 0;
      slot->mappingChannel = 1;
    }
    if (which == SharedTarget::kGrain) makeGrain(*slot);
  }
  return *slot;
}

NearestSampler& nearestSampler() {
  static NearestSampler sampler;
  return sampler;
}

void releaseSharedTargets() {
  for (auto& slot : targets()) slot.reset();
  nearestSampler().release();
}

}  // namespace quib
