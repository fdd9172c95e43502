// Every named parameter slot an operator reads is the catalog's slot for
// that class and parameter.
#include <gtest/gtest.h>

#include <string>

#include "app/operators.h"
#include "engine/catalog.h"

namespace quib {
namespace {

TEST(SlotNames, EveryNameIsTheCatalogsSlot) {
  OperatorRegistry registry;
  registry.build();
  for (SlotNames table : allSlotNames()) {
    for (const NamedSlot& named : table) {
      const std::string where = std::string(named.className) + " / " + std::string(named.paramName);
      const OperatorClass& cls = registry.at(registry.findClass(named.className));
      ASSERT_EQ(cls.name, named.className) << where << ": no such class";
      const ParamDesc* param = cls.findParam(named.paramName);
      ASSERT_NE(param, nullptr) << where << ": no such parameter";
      EXPECT_EQ(param->slot, named.slot) << where;
    }
  }
}

}  // namespace
}  // namespace quib
