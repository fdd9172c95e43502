// Object lists written as Wavefront OBJ and read back.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mesh/obj_export.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using namespace testing;

// Parsed OBJ contents, with positions, normals and texture coordinates kept in file order so that
// the 1-based face indices can be checked against them.
struct ObjFile {
  std::vector<Vec4> positions, normals, coordinates;
  std::vector<std::string> objects;
  // A zero index means the face item gave no value for that slot, as in "v//vn" with no texture
  // coordinate.
  struct Corner {
    long long v = 0, vt = 0, vn = 0;
  };
  std::vector<std::array<Corner, 3>> faces;
};

// Reads only the "v", "vn", "vt", "o" and "f" records and ignores every other line; each face is
// taken as exactly three "v/vt/vn" items.
ObjFile readObj(const std::string& path) {
  ObjFile obj;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    Vec4 p;
    if (key == "v" || key == "vn") {
      s >> p.x >> p.y >> p.z;
      (key == "v" ? obj.positions : obj.normals).push_back(p);
    } else if (key == "vt") {
      s >> p.x >> p.y;
      obj.coordinates.push_back(p);
    } else if (key == "o") {
      std::string name;
      s >> name;
      obj.objects.push_back(name);
    } else if (key == "f") {
      std::array<ObjFile::Corner, 3> face;
      for (auto& c : face) {
        std::string item;
        s >> item;
        // a is the first slash and b the second; for "5//3", a = 1 and b = 2, so the check below
        // fails and vt stays 0 while vn reads 3.
        const size_t a = item.find('/'), b = item.find('/', a + 1);
        c.v = std::stoll(item.substr(0, a));
        if (b > a + 1) c.vt = std::stoll(item.substr(a + 1, b - a - 1));
        c.vn = std::stoll(item.substr(b + 1));
      }
      obj.faces.push_back(face);
    }
  }
  return obj;
}

TEST(ObjExport, WritesWorldPositionsNormalsCoordinatesAndFaces) {
  ObjectList list;
  auto cube = makeCube();
  cube->ComputeNormals();
  // Gives the cube a channel 0 of texture coordinates, so its faces get vt indices; the grid gets
  // none.
  cube->MapUV(1, 1, 0, 0, 0, 0, 0, {}, {}, {1, 1, 1, 0}, {1, 1, 1, 0});
  cube->SetTransform({10, 0, 0, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  list.append(std::move(cube));
  list.append(std::make_unique<KObject>());  // empty: skipped
  auto grid = makeGrid(1, 1);
  grid->ComputeNormals();
  list.append(std::move(grid));

  // The process id keeps parallel test runs from writing to the same temporary file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("quib_export_" + std::to_string(::getpid()) + ".obj"))
          .string();
  ASSERT_TRUE(writeObjectsOBJ(list, path));
  const ObjFile obj = readObj(path);
  std::filesystem::remove(path);

  EXPECT_EQ(obj.objects.size(), 2u);
  ASSERT_EQ(obj.positions.size(), 8u + 4u);
  ASSERT_EQ(obj.faces.size(), 12u + 2u);
  // One normal is written per face corner, not per vertex: 14 faces give 42 normals.
  EXPECT_EQ(obj.normals.size(), 3 * obj.faces.size());
  EXPECT_EQ(obj.coordinates.size(), 3u * 12u);  // the grid has no channel 0
  for (int i = 0; i < 8; ++i) EXPECT_GE(obj.positions[i].x, 9);  // moved by the transform
  // 1-based and continuing across objects.
  EXPECT_EQ(obj.faces[0][0].v, 1);
  // Vertex indices continue across objects, so the grid's first face starts after the cube's 8
  // vertices.
  EXPECT_EQ(obj.faces[12][0].v, 8 + 1);
  for (const auto& face : obj.faces) {
    for (const auto& c : face) {
      EXPECT_GE(c.v, 1);
      EXPECT_LE(c.v, 12);
      EXPECT_GE(c.vn, 1);
    }
  }
  // The grid has no texture channel, so its faces carry no vt index.
  EXPECT_EQ(obj.faces[13][0].vt, 0);
  EXPECT_NEAR(length(obj.normals[0]), 1, 1e-5f);
}

TEST(ObjExport, AnUnwritablePathFails) {
  LogCapture log;
  ObjectList list;
  list.append(makeCube());
  EXPECT_FALSE(writeObjectsOBJ(list, "/nonexistent-folder/x.obj"));
  EXPECT_FALSE(log.lines.empty());
}

}  // namespace
}  // namespace quib
