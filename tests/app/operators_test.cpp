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
    // render surfaces, post-processing, video
    "GL2Bitmap", "Resize", "Offscreen Camera", "PP BRCR", "PP Blur",
    "PP EdgeDetect", "PP HSI", "PP Posterize", "PP Sharpen", "PP Displace", "Gen Perlin",
    // UV mapping, mesh modifiers, subdivision, particles
    "UV", "UVW", "NullUV", "Bend", "Collapse", "Displace", "Mirror", "NullTransform", "Shake",
    "Set Transform", "Set Transform2", "Smooth", "Taper", "Transform", "Twist", "Vertex Noize",
    "Subdiv", "Reduction",
    // shaders, 3D text and lists, overlays and line art
    "Shader", "ShaderMaterial", "3DText", "List", "Overlay", "Lines",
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
