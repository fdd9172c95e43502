// Publishing the scene lights to the table the uber-shader reads.
#pragma once
#include <vector>

#include "material/light_table.h"

namespace quib {

class KLight;

// Fills the table from the first eight lights and the modelview (GL
// column-major) read at the start of the scene render.
void publishLights(const std::vector<KLight*>& lights, const float modelview[16]);

}  // namespace quib
