// An object list as Wavefront OBJ, so a generated mesh opens in any
// modelling tool.
#pragma once
#include <string>

namespace quib {

class ObjectList;

// One "o" per mesh of the list (other objects are skipped): world positions
// (each instance through the object's transform), corner normals in world
// space, channel-0 coordinates where the mesh has them (v turned to OBJ's
// bottom-up convention), 1-based faces.
std::string objText(const ObjectList& list);
// Writes objText to a file; false (logged) when it cannot.
bool writeObjectsOBJ(const ObjectList& list, const std::string& path);

}  // namespace quib
