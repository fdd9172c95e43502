/*
 * Builds the operator catalog once, in a static set up on first call, and copies each scalar
 * parameter's first reference value into its slot. The class-name check is what flags an unknown
 * class.
 */
#include "support/slot_values.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/catalog.h"

namespace quib::test {

SlotValues SlotValues::referenceOf(std::string_view className) {
  static const OperatorRegistry registry = [] {
    OperatorRegistry r;
    r.build();
    return r;
  }();
  SlotValues values;
  const OperatorClass& cls = registry.at(registry.findClass(className));
  EXPECT_EQ(cls.name, className) << "no such class";
  for (const ParamDesc& param : cls.params) {
    if (param.type != kParamVector && param.type != kParamText) {
      values.word(param.slot, param.firstReference);
    }
  }
  return values;
}

}  // namespace quib::test
