// Every catalog class is bound at start-up: to its family's execute
// function, or to the shared one that does nothing where the catalog gives
// the class no work.
#include <gtest/gtest.h>

#include "app/operators.h"
#include "engine/catalog.h"
#include "engine/output.h"

namespace quib {
namespace {

TEST(OperatorRegistration, EveryFamilyNamesOnlyCatalogClasses) {
  OperatorRegistry registry;
  registry.build();
  EXPECT_TRUE(registerAllOperators(registry));
  outputKinds().reset();
}

TEST(OperatorRegistration, EveryClassIsBound) {
  OperatorRegistry registry;
  registry.build();
  registerAllOperators(registry);
  for (int position = 1; position <= registry.classCount(); ++position) {
    const OperatorClass& cls = registry.at(position);
    EXPECT_NE(cls.execute, nullptr) << cls.name << " has no execute function";
  }
  outputKinds().reset();
}

}  // namespace
}  // namespace quib
