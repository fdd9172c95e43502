// OBJ models embedded as NullObj data and Load F3D files, read back by the
// player's own loaders.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/kobject.h"
#include "support/temp_dir.h"
#include "tools/mesh_embed.h"
#include "tools/obj_reader.h"

namespace quib {
namespace {

// A unit square of two triangles, written as one quad, with texture
// coordinates and normals for the first frame.
const char* kSquare = R"(# a square
o square
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
s 2
f 1/1/1 2/2/1 3/3/1 4/4/1
)";

// The same four corners at z = 2, with a quad written with negative indices and no texture
// coordinates or normals. It serves as the second animation frame, and on its own it is a model
// whose normals must be computed.
const char* kSquareRaised = R"(v 0 0 2
v 1 0 2
v 1 1 2
v 0 1 2
f -4 -3 -2 -1
)";

// parseObj fans a quad into two triangles and stores every index zero-based: "f 1 2 3 4" gives
// (0,1,2) and (0,2,3).
TEST(ObjReader, ReadsCornersGroupsAndFans) {
  ObjModel model;
  std::string error;
  ASSERT_TRUE(parseObj(kSquare, "square.obj", model, error)) << error;
  ASSERT_EQ(model.positions.size(), 4u);
  ASSERT_EQ(model.triangles.size(), 2u);
  // The fan's second triangle, so its corners are positions 0, 2 and 3; its third corner's
  // texcoord is "vt 0 1", index 3.
  const ObjTriangle& t = model.triangles[1];
  EXPECT_EQ(t.corner[0].position, 0);
  EXPECT_EQ(t.corner[1].position, 2);
  EXPECT_EQ(t.corner[2].position, 3);
  EXPECT_EQ(t.corner[2].texcoord, 3);
  EXPECT_EQ(t.corner[2].normal, 0);
  EXPECT_EQ(t.smoothGroups, 2);  // "s 2" is bit 1
  // Parsing into the same model: triangles[0] then describing the raised square shows that
  // parseObj replaces what the model held. Its "-4" out of four positions resolves to 0, and its
  // missing texcoord is stored as -1.
  ASSERT_TRUE(parseObj(kSquareRaised, "raised.obj", model, error)) << error;
  EXPECT_EQ(model.triangles[0].corner[0].position, 0);  // negative indices count back
  EXPECT_EQ(model.triangles[0].corner[0].texcoord, -1);
}

// One malformed OBJ text and a piece of text that the error message must contain.
struct BadObj {
  const char* text;
  const char* message;
};

class ObjReaderRefusal : public ::testing::TestWithParam<BadObj> {};

// Each case must fail, and the message must name the position "file:line:" or the reason.
TEST_P(ObjReaderRefusal, NamesTheLine) {
  ObjModel model;
  std::string error;
  EXPECT_FALSE(parseObj(GetParam().text, "bad.obj", model, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, ObjReaderRefusal,
    ::testing::Values(BadObj{"v 0 0 0\nv 1 0\n", "bad.obj:2:"},
                      BadObj{"v 0 0 x\n", "'x' is not a number"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "bad.obj:4: index 4"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "bad index '0'"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", "index -4"},
                      BadObj{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n", "index 5"},
                      BadObj{"v 0 0 0\nv 1 0 0\nf 1 2\n", "three corners"},
                      BadObj{"s maybe\n", "bad smoothing group"}));

// A fresh temporary folder for the OBJ files, and one error string that every call in a test
// writes into.
class MeshEmbed : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string error;
};

// The NullObj bytes must load through LoadMeshRecord as the same four vertices and two fanned
// faces.
TEST_F(MeshEmbed, NullObjDataLoadsAsTheSameMesh) {
  const std::string bytes = nullObjDataFromObj(dir.write("square.obj", kSquare), error);
  ASSERT_FALSE(bytes.empty()) << error;
  EXPECT_GE(bytes.size(), 136u);
  KObject mesh;
  ASSERT_TRUE(mesh.LoadMeshRecord(bytes));
  // Face normals are only checked after ComputeNormals. The square runs counterclockwise in z = 0,
  // so its normal is +z.
  mesh.ComputeNormals();
  ASSERT_EQ(mesh.VertexCount(), 4);
  ASSERT_EQ(mesh.FaceCount(), 2);
  EXPECT_EQ(mesh.vertices[2].position.x, 1);
  EXPECT_EQ(mesh.faces[1].v[2], 3);
  EXPECT_EQ(mesh.faces[0].smoothGroups, 2);
  EXPECT_FLOAT_EQ(mesh.faces[0].normal.z, 1);
  // The marker makes the same bytes a Load F3D file as well.
  EXPECT_EQ(bytes[0], 1);
}

// A single OBJ becomes a Load F3D file starting with "====", loaded at time 0, and keeps its own
// normals and texture coordinates.
TEST_F(MeshEmbed, StaticModelKeepsNormalsAndTexcoords) {
  const std::string bytes = f3dFromObj({dir.write("square.obj", kSquare)}, error);
  ASSERT_FALSE(bytes.empty()) << error;
  EXPECT_EQ(bytes.substr(0, 4), "====");
  KObject mesh;
  ASSERT_TRUE(mesh.LoadModelFile(bytes, 0, 0));
  ASSERT_EQ(mesh.FaceCount(), 2);
  EXPECT_EQ(mesh.faces[1].cornerNormal[2].z, 1);
  ASSERT_TRUE(mesh.uvChannels[0]);
  // Texture coordinates are stored three per face, so index 1*3+1 is corner 1 of face 1. That
  // corner is position 2 with "vt 1 1", and with v turned over it becomes (1, 1 - 1 = 0).
  const Vec4 corner = mesh.uvChannels[0]->uv[1 * 3 + 1];  // vt 1 1, v turned over
  EXPECT_EQ(corner.x, 1);
  EXPECT_EQ(corner.y, 0);
  // A model of one frame is drawn from a display list; the two-frame model below is not.
  EXPECT_EQ(mesh.useDisplayList, 1);
}

// The raised square has no "vn", so each corner normal is computed as +z from its counterclockwise
// winding. With no "vt", every texture channel stays empty.
TEST_F(MeshEmbed, MissingNormalsAreComputedAsThePlayerWould) {
  const std::string bytes = f3dFromObj({dir.write("raised.obj", kSquareRaised)}, error);
  ASSERT_FALSE(bytes.empty()) << error;
  KObject mesh;
  ASSERT_TRUE(mesh.LoadModelFile(bytes, 0, 0));
  for (const Face& f : mesh.faces) {
    for (const Vec4& n : f.cornerNormal) EXPECT_FLOAT_EQ(n.z, 1);
  }
  for (const auto& channel : mesh.uvChannels) EXPECT_FALSE(channel);
}

// Two files become two frames of the same vertices: z = 0 in a.obj and z = 2 in b.obj.
TEST_F(MeshEmbed, FramesAnimateThePositions) {
  const std::string bytes =
      f3dFromObj({dir.write("a.obj", kSquare), dir.write("b.obj", kSquareRaised)}, error);
  ASSERT_FALSE(bytes.empty()) << error;
  KObject mesh;
  // At time 0.5 vertex 1 lies halfway between z = 0 and z = 2, so z = 1. At time 9, past both
  // frames, it stays at the last frame's z = 2.
  ASSERT_TRUE(mesh.LoadModelFile(bytes, 0.5f, 0));
  EXPECT_EQ(mesh.useDisplayList, 0);
  EXPECT_FLOAT_EQ(mesh.vertices[1].position.z, 1);
  ASSERT_TRUE(mesh.LoadModelFile(bytes, 9, 0));
  EXPECT_FLOAT_EQ(mesh.vertices[1].position.z, 2);
}

// In order: a missing file ("cannot open"), a model with vertices but no faces, an empty list of
// frames, and frames whose vertex counts differ (4 against 3).
TEST_F(MeshEmbed, RefusesWhatCannotBeEmbedded) {
  EXPECT_TRUE(nullObjDataFromObj(dir.file("missing.obj"), error).empty());
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  EXPECT_TRUE(nullObjDataFromObj(dir.write("points.obj", "v 0 0 0\n"), error).empty());
  EXPECT_NE(error.find("no faces"), std::string::npos);
  EXPECT_TRUE(f3dFromObj({}, error).empty());
  const std::string mismatch = f3dFromObj(
      {dir.write("a.obj", kSquare), dir.write("c.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")}, error);
  EXPECT_TRUE(mismatch.empty());
  EXPECT_NE(error.find("vertices"), std::string::npos);
}

}  // namespace
}  // namespace quib
