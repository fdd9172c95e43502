/*
 * One light table for the whole process, created on first use.
 */
#include "material/light_table.h"

namespace quib {

LightTable& lightTable() {
  static LightTable table;
  return table;
}

}  // namespace quib
