// The value slots of one operator call, written under the operators' named
// slots: from zeros, or from a catalog class's reference values.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/bits.h"

namespace quib::test {

class SlotValues {
 public:
  static constexpr int kSlotCount = 80;  // more than any class has

  SlotValues() : words_(kSlotCount, 0) {}
  // The class's reference values (vectors and texts zero); fails the test
  // for a class the catalog lacks.
  static SlotValues referenceOf(std::string_view className);

  SlotValues& set(int slot, int32_t value) { return word(slot, static_cast<uint32_t>(value)); }
  SlotValues& colour(int slot, uint32_t argb) { return word(slot, argb); }
  SlotValues& setFloat(int slot, float value) { return word(slot, bitsFromFloat(value)); }
  SlotValues& setVector(int slot, float x, float y, float z) {
    return setFloat(slot, x).setFloat(slot + 1, y).setFloat(slot + 2, z);
  }
  SlotValues& word(int slot, uint32_t value) {
    words_.at(static_cast<size_t>(slot)) = value;
    return *this;
  }

  uint32_t at(int slot) const { return words_.at(static_cast<size_t>(slot)); }
  const uint32_t* data() const { return words_.data(); }

 private:
  std::vector<uint32_t> words_;
};

}  // namespace quib::test
