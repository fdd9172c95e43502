#include "tools/mesh_embed.h"

namespace quib {

std::string nullObjDataFromObj(const std::string& objPath, std::string& error) {
  error = "mesh embedding is not available yet";
  return {};
}

std::string f3dFromObj(const std::vector<std::string>& objFrames, std::string& error) {
  error = "mesh embedding is not available yet";
  return {};
}

}  // namespace quib
