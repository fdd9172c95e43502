// A parameter's value slot under the catalog's own names. Each operator
// family lists the slots its operators read, so one test can hold every
// name against the catalog and the code cannot drift from it.
#pragma once
#include <span>
#include <string_view>

namespace quib {

struct NamedSlot {
  std::string_view className;  // the catalog's class text, e.g. "Vertex Noize"
  std::string_view paramName;  // the catalog's parameter text, e.g. "Treshhold"
  int slot;                    // the constant the operator reads
};

using SlotNames = std::span<const NamedSlot>;

}  // namespace quib
