// Keyframe tracks: a parameter's value at a node's time, interpolated
// linearly between neighbouring keys and held at the end keys.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/node.h"

namespace quib {

// Writes the value of the track at time t (seconds; keys lie at frame / fps)
// into values at slot (three slots for vectors). Writes nothing for an empty
// track or an unknown positive type.
void valueAt(int8_t keyframeType, const std::vector<Keyframe>& keys, float t, float fps,
             uint32_t* values, int slot);

inline void valueAt(const NodeParam& param, float t, float fps, uint32_t* values) {
  valueAt(param.keyframeType, param.keys, t, fps, values, param.slot);
}

}  // namespace quib
