// Reading Wavefront OBJ models for embedding: positions, texture
// coordinates, normals, smoothing groups and polygons cut into triangles.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vecmath.h"

namespace quib {

struct ObjCorner {
  int32_t position = -1;  // zero-based indices; -1 where the face gives none
  int32_t texcoord = -1;
  int32_t normal = -1;
};

struct ObjTriangle {
  ObjCorner corner[3];
  int32_t smoothGroups = 0;  // "s n" sets bit n − 1; "s off" and "s 0" clear it
};

struct ObjModel {
  std::vector<Vec4> positions;  // w = 1
  std::vector<Vec4> texcoords;  // u, v, w as written
  std::vector<Vec4> normals;
  std::vector<ObjTriangle> triangles;  // polygons as fans around their first corner
};

// Parses OBJ text; `source` names it in error messages ("name:line: ...").
// False with error set on malformed lines or indices out of range.
bool parseObj(std::string_view text, const std::string& source, ObjModel& model, std::string& error);
bool readObjFile(const std::string& path, ObjModel& model, std::string& error);

}  // namespace quib
