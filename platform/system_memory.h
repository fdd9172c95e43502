// The machine's physical memory.
#pragma once
#include <cstdint>

namespace quib {

// Bytes of physical memory; 0 when the system does not say.
int64_t physicalMemoryBytes();

}  // namespace quib
