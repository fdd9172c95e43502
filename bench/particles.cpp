// Particle motion: one animation step of a full slot (10,000 points, 100
// attractor steps each, then the spring). Target: under 3 ms.
#include <benchmark/benchmark.h>

#include "mesh/particles.h"

namespace quib {
namespace {

void BM_StepParticles(benchmark::State& state) {
  particleSlots().reset();
  KParticleObject seed(ParticleSlot::kCapacity, 1, 0, 0);
  ParticleSlot& slot = particleSlots().slot(0);
  for (auto _ : state) {
    StepAttractor(slot, ParticleSlot::kCapacity);
    FollowTargets(slot, ParticleSlot::kCapacity);
    benchmark::DoNotOptimize(slot.drawn[0].position[0]);
  }
}
BENCHMARK(BM_StepParticles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
