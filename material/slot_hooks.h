// Teaches the objects' material and shader slots how to copy, make and
// destroy this family's types. Installed at start-up by the registration.
#pragma once

namespace quib {

void installMaterialSlotHooks();

}  // namespace quib
