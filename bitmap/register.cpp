/*
 * Gathers the execute functions of the bitmap generators and noise operators into one
 * name-to-function table, and binds that table and the filter bindings to the catalog's classes
 * after installing the Bitmap output kind.
 */
#include "bitmap/register.h"

#include "bitmap/bitmap_kind.h"
#include "bitmap/filters_register.h"
#include "bitmap/generators.h"
#include "engine/log.h"

namespace quib {

namespace {

// Catalog name -> execute function, for every bitmap class.
constexpr OperatorBinding kBitmapOperators[] = {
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

bool registerBitmapOperators(OperatorRegistry& registry) {
  registerBitmapKind();
  // Both results are computed before they are combined, so the filter bindings still run and log
  // their own unknown names even when a generator name is missing.
  const bool generatorsKnown = bindOperators(registry, kBitmapOperators, "Bitmap");
  const bool filtersKnown = registerBitmapFilterOperators(registry);
  return generatorsKnown && filtersKnown;
}

}  // namespace quib
