// Every catalog class is bound at start-up: to its family's execute
// function, or to the shared one that does nothing where the catalog gives
// the class no work. Classes whose operator families are not built yet are
// listed here by name, so a family that lands must take its classes off.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/operators.h"
#include "engine/catalog.h"
#include "engine/output.h"

namespace quib {
namespace {

const std::set<std::string> kFamiliesStillToBuild = {
    // video
    "Load AVI",
    // particles
    "Particles",
};

TEST(OperatorRegistration, EveryFamilyNamesOnlyCatalogClasses) {
  OperatorRegistry registry;
  registry.build();
  EXPECT_TRUE(registerAllOperators(registry));
  outputKinds().reset();
}

TEST(OperatorRegistration, EveryClassIsBoundExceptFamiliesStillToBuild) {
  OperatorRegistry registry;
  registry.build();
  registerAllOperators(registry);
  for (int position = 1; position <= registry.classCount(); ++position) {
    const OperatorClass& cls = registry.at(position);
    const bool pending = kFamiliesStillToBuild.count(cls.name) > 0;
    if (pending) {
      EXPECT_EQ(cls.execute, nullptr) << cls.name << " is bound: take it off the pending list";
    } else {
      EXPECT_NE(cls.execute, nullptr) << cls.name << " has no execute function";
    }
  }
  outputKinds().reset();
}

}  // namespace
}  // namespace quib
