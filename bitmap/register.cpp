#include "bitmap/register.h"

#include "bitmap/bitmap_kind.h"
#include "bitmap/filters_register.h"
#include "bitmap/generators.h"
#include "engine/log.h"

namespace quib {

namespace {

struct Binding {
  const char* name;
  ExecuteFn execute;
};

// Catalog name -> execute function, for every bitmap class.
constexpr Binding kBitmapOperators[] = {
    // Generators
    {"Fill", executeFill},
    {"Checker", executeChecker},
    {"Circle", executeCircle},
    {"Rectangle", executeRectangle},
    {"Gradient", executeGradient},
    {"Plasma", executePlasma},
    {"Points", executePoints},
    {"Maze", executeMaze},
    {"Motion", executeMotion},
    {"Text", executeText},
    {"Webpage", executeWebpage},
    // Noise
    {"Perlin", executePerlin},
    {"Cellular", executeCellular},
};

}  // namespace

void registerBitmapOperators(OperatorRegistry& registry) {
  registerBitmapKind();
  for (const Binding& b : kBitmapOperators) {
    if (!registry.bind(b.name, b.execute)) {
      log("Bitmap operators: no catalog class named \"%s\"", b.name);
    }
  }
  registerBitmapFilterOperators(registry);
}

}  // namespace quib
