// How a mesh draws itself: passes, culling, Mesh Options, polygon offset,
// texture table, tangent frames, display lists, depth sorting, billboards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/context.h"
#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/draw_frustum.h"
#include "mesh/mesh_options.h"
#include "mesh/slots.h"
#include "platform/gl.h"
#include "scene/kcamera.h"
#include "scene_fixtures.h"
#include "support/gl_fixture.h"
#include "support/slot_values.h"

namespace quib {
namespace {

// Fixture shared by every test in this file (and by MeshOptions below): each test starts with the
// camera at z = 10, a frustum built from it, and black colour and depth buffers.
class MeshDraw : public test::GLTest {
 protected:
  void SetUp() override {
    test::GLTest::SetUp();
    // Looking down from z = 10 at the origin: +x right, +y up.
    KCamera camera;
    camera.set({0, 0, 10}, {0, -90, 0});
    camera.apply();
    // The frustum is built after the camera is applied, and the tests that move the camera do the
    // same again, so culling matches the view that is drawn.
    frustum.build();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Any GL error a test leaves behind fails that test, so every draw path below must also leave
  // the GL error state clean.
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  ViewFrustum frustum;
};

TEST_F(MeshDraw, PassesFollowTheShadowReceiverSwitch) {
  auto mesh = test::unitCube();
  struct Case {
    int receive, pass;
    bool drawn;
  };
  // With receiveShadow 1 the mesh draws in passes 0 and 1 but not 2 or 3. With 0 it draws in
  // passes 0 and 2 but not 1. Pass -1 never draws.
  for (const Case c : {Case{1, 0, true}, Case{1, 1, true}, Case{1, 2, false}, Case{1, 3, false},
                       Case{1, -1, false}, Case{0, 0, true}, Case{0, 1, false}, Case{0, 2, true}}) {
    // receiveShadow is a uint8_t, so the int from the case table is narrowed on purpose.
    mesh->receiveShadow = static_cast<uint8_t>(c.receive);
    EXPECT_EQ(mesh->Render(&frustum, 0, 0, c.pass), c.drawn) << c.receive << " pass " << c.pass;
  }
  // An invisible mesh reports nothing drawn whatever the pass. So does a default KObject that was
  // never given geometry.
  mesh->visible = 0;
  EXPECT_FALSE(mesh->Render(&frustum, 0, 0, 0));
  KObject empty;
  EXPECT_FALSE(empty.Render(&frustum, 0, 0, 0));
}

TEST_F(MeshDraw, InstancesOutsideTheViewAreSkipped) {
  auto mesh = test::unitCube();
  Instance here, aside, away;
  aside.matrix.t = {2, 0, 0, 0};
  away.matrix.t = {500, 0, 0, 0};
  // The instance at x = 500 is listed between the two visible ones, so the per-instance visible
  // flags show culling is decided per instance and not by list position.
  mesh->instances = {here, away, aside};
  // Render reports true because at least one instance was drawn, even though one was culled.
  EXPECT_TRUE(mesh->Render(&frustum, 0, 0, 0));
  EXPECT_EQ(mesh->instances[0].visible, 1);
  EXPECT_EQ(mesh->instances[1].visible, 0);
  EXPECT_EQ(mesh->instances[2].visible, 1);

  auto single = test::unitCube();
  // A mesh without instances is culled by its own transform: moved 500 units to the side, it is
  // outside the frustum.
  single->SetTransform({500, 0, 0, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  EXPECT_FALSE(single->Render(&frustum, 0, 0, 0));
  EXPECT_TRUE(single->Render(nullptr, 0, 0, 0));  // no frustum: everything is in view
}

using namespace slots::MeshOptions;

class MeshOptions : public MeshDraw {
 protected:
  // Slot values start from the operator's reference defaults, so each test sets only the slots it
  // checks.
  test::SlotValues values = test::SlotValues::referenceOf("Mesh Options");
  // Wires a single input list and the output list into a fresh context and runs the Mesh Options
  // operator once; tests may call it repeatedly with the same lists.
  void run(ObjectList& input, ObjectList& output) {
    ExecutionContext context;
    context.currentValues = values.data();
    context.objectListInputs = {&input};
    context.objectListOutput = &output;
    executeMeshOptions(context);
  }
};

TEST_F(MeshOptions, SmoothingAngleInDegrees181MeansEveryNeighbour) {
  struct Case {
    int32_t degrees;
    float radians;
  };
  // Degrees are turned into radians by π/180, so 30 gives 0.5236. The value 181 is the exception
  // and becomes a full turn, 2π, so every neighbouring face counts as smooth.
  for (const Case c : {Case{181, 6.2831855f}, Case{30, 30 * 0.017453292f}, Case{0, 0},
                       Case{-1, 1.2199851f}}) {
    ObjectList input, output;
    input.append(test::unitCube());
    values.set(kSmoothingAngle, c.degrees);
    run(input, output);
    auto* mesh = asMesh(output.at(0));
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->smoothingAngle, c.radians) << c.degrees;
    if (c.degrees == 181) {
      // Every face at a corner shares the normal: not the face's own.
      const Face& f = mesh->faces[0];
      EXPECT_GT(std::fabs(f.cornerNormal[0].x) + std::fabs(f.cornerNormal[0].y), 0.1f);
    }
  }
}

TEST_F(MeshOptions, FlagsAndDisplaySwitchesReachEveryObject) {
  ObjectList input, output;
  input.append(test::unitCube());
  input.append(test::unitCube());
  // Every switch is set away from its default, and both meshes are checked, so a value that
  // reaches only the first object would fail.
  values.set(kReceiveShadow, 0).set(kCastShadow, 0).set(kOcclusionQuery, 1);
  // The first float goes to polygonOffsetFactor and the multiplier goes to polygonOffsetUnits, as
  // the checks below require.
  values.setFloat(kPolygonOffset, 2.5f).setFloat(kPolygonOffsetMultiplier, 1.5f);
  values.set(kScreenAlign, 1).set(kDepthSort, 1).set(kZIndex, -7).set(kVisibility, 0);
  values.set(kShowBoundingVolumes, 1).set(kShowNormals, 1);
  run(input, output);
  ASSERT_EQ(output.count(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* m = asMesh(output.at(i));
    EXPECT_EQ(m->receiveShadow, 0);
    EXPECT_EQ(m->castShadow, 0);
    EXPECT_EQ(m->occlusionQuery, 1);
    EXPECT_EQ(m->screenAlign, 1);
    EXPECT_EQ(m->depthSort, 1);
    EXPECT_EQ(m->polygonOffsetFactor, 2.5f);
    EXPECT_EQ(m->polygonOffsetUnits, 1.5f);
    EXPECT_EQ(m->zIndex, -7);
    EXPECT_EQ(m->visible, 0);
    EXPECT_EQ(m->showBounds, 1);
    EXPECT_EQ(m->showNormals, 1);
  }
}

TEST_F(MeshOptions, SideTwiceRestoresTheNormalsAndRecompilesEachTime) {
  ObjectList input, output;
  input.append(test::unitCube());
  // source is the input mesh. The comparisons against it need it to stay unflipped, so the output
  // is a separate object.
  const KObject& source = *asMesh(input.at(0));
  values.set(kSide, 1);
  run(input, output);
  KObject& mesh = *asMesh(output.at(0));
  EXPECT_EQ(mesh.flipped, 1);
  // Side 1 negates face normals, vertex normals and the per-corner normals alike. It marks the
  // display list dirty so the next Render recompiles it.
  EXPECT_EQ(mesh.faces[4].normal.y, -source.faces[4].normal.y);
  EXPECT_EQ(mesh.vertices[0].normal.x, -source.vertices[0].normal.x);
  EXPECT_EQ(mesh.faces[4].cornerNormal[1].y, -source.faces[4].cornerNormal[1].y);
  EXPECT_TRUE(mesh.listDirty);
  // Drawing compiles the list and clears listDirty. This gives the second run a clean flag to set
  // again.
  ASSERT_TRUE(mesh.Render(&frustum, 0, 0, 0));
  EXPECT_FALSE(mesh.listDirty);
  EXPECT_TRUE(mesh.displayList);

  // The same output object is read after the second run, so the operator has to update it in place
  // rather than replace it.
  values.set(kSide, 0);
  run(input, output);
  EXPECT_EQ(mesh.flipped, 0);
  EXPECT_TRUE(mesh.listDirty);
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    // Bytes are compared, not approximate values: negating a float twice is exact, so turning Side
    // back off must restore every normal bit for bit.
    EXPECT_EQ(std::memcmp(&mesh.faces[f].normal, &source.faces[f].normal, sizeof(Vec4)), 0) << f;
    EXPECT_EQ(std::memcmp(mesh.faces[f].cornerNormal, source.faces[f].cornerNormal, sizeof(Vec4) * 3), 0);
  }
}

TEST_F(MeshDraw, PolygonOffsetIsPushedTowardsTheViewerWhileDrawing) {
  auto mesh = test::unitCube();
  // A positive factor is handed to GL negated (1 becomes -1), which pulls the mesh towards the
  // viewer. Units stay 0.
  mesh->polygonOffsetFactor = 1;
  mesh->polygonOffsetUnits = 0;
  ASSERT_TRUE(mesh->Render(&frustum, 0, 0, 0));
  // units starts at 5 so a read that failed to write it would not pass as 0.
  GLfloat factor = 0, units = 5;
  glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
  EXPECT_EQ(factor, -1.0f);
  EXPECT_EQ(units, 0.0f);
  // Offset fill is switched off again once Render returns, so later draws are not shifted.
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

// A cube with UV channel 0 filled, and a 2 × 2 texture mapped through the
// given (1-based) channel.
struct TexturedCube {
  std::unique_ptr<KObject> mesh = test::unitCube();
  KTexture texture;
  explicit TexturedCube(int mappingChannel) {
    mesh->uvChannels[0] = std::make_unique<UVChannel>();
    // One UV per face corner, faces × 3 in all, every one at the texture's centre.
    mesh->uvChannels[0]->uv.assign(mesh->faces.size() * 3, Vec4{0.5f, 0.5f, 0, 0});
    const uint8_t texels[16] = {};
    // Sixteen zero bytes fill the 2 × 2 RGBA image; only the texture's mapping matters to these
    // tests.
    texture.upload2D(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, false, true, texels, 0, false);
    texture.mappingChannel = mappingChannel;
    mesh->material = std::make_unique<KMaterial>();
    // The texture sits in material slot 2, which the texture table reports as its unit.
    mesh->material->setTexture(&texture, 2);
  }
};

TEST_F(MeshDraw, TextureTableKeepsTexturesWhoseChannelTheMeshHas) {
  TexturedCube present(1);
  ASSERT_TRUE(present.mesh->Render(&frustum, 0, 0, 0));
  // Mapping channel 1 is 1-based, so the table stores channel 0, the one filled in the
  // constructor.
  ASSERT_EQ(present.mesh->texCount, 1);
  EXPECT_EQ(present.mesh->texUnits[0], 2);
  EXPECT_EQ(present.mesh->texChannels[0], 0);

  // Channel 3 has no UVs on this mesh, so the texture is left out of the table, but the mesh still
  // draws.
  TexturedCube missing(3);
  ASSERT_TRUE(missing.mesh->Render(&frustum, 0, 0, 0));
  EXPECT_EQ(missing.mesh->texCount, 0);
}

TEST_F(MeshDraw, DisplayListIsCompiledAgainWhenItsCaptureChanges) {
  TexturedCube cube(1);
  ASSERT_TRUE(cube.mesh->Render(&frustum, 0, 0, 0));
  ASSERT_TRUE(cube.mesh->displayList);
  // The display list records the texture count it was compiled with. Clearing slot 2 changes that
  // count, so the next Render compiles a new list whose capture shows 0.
  EXPECT_EQ(cube.mesh->displayList.capture.texCount, 1);
  cube.mesh->material->setTexture(nullptr, 2);
  ASSERT_TRUE(cube.mesh->Render(&frustum, 0, 0, 0));
  EXPECT_EQ(cube.mesh->displayList.capture.texCount, 0);
}

TEST_F(MeshDraw, TangentFrameOnlyForAShaderThatNamesAChannel) {
  TexturedCube cube(1);
  cube.mesh->material.reset();
  cube.mesh->shader = createShader(kShaderPlain);
  // A tangent channel of -1 means the shader asks for no tangent frame.
  ASSERT_EQ(cube.mesh->shader->tangentChannel, -1);
  ASSERT_TRUE(cube.mesh->Render(&frustum, 0, 0, 0));
  EXPECT_EQ(cube.mesh->tangentsOn, 0);
  // Skipping the tangent build leaves tangentsDirty set, so a later shader that names a channel
  // still gets fresh tangents.
  EXPECT_EQ(cube.mesh->tangentsDirty, 1);  // still due for a shader that wants it

  // Naming channel 0 builds the frame on the next Render, clears the dirty flag, and the display
  // list capture records that tangents are on.
  cube.mesh->shader->tangentChannel = 0;
  ASSERT_TRUE(cube.mesh->Render(&frustum, 0, 0, 0));
  EXPECT_EQ(cube.mesh->tangentsOn, 1);
  EXPECT_EQ(cube.mesh->tangentsDirty, 0);
  EXPECT_TRUE(cube.mesh->displayList.capture.tangentsOn);
}

// Two overlapping squares in one mesh, the nearer (z 1) listed first,
// coloured through a texture: red texels for the near one, green for the
// far one. Half transparent, without depth writes.
struct LayeredSquares {
  std::unique_ptr<KObject> mesh =
      test::withNormals(test::meshOf({{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
                                      {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                                     {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}));
  KTexture texture;
  LayeredSquares() {
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    texture.upload2D(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, false, false, texels, 0, false);
    mesh->uvChannels[0] = std::make_unique<UVChannel>();
    for (int f = 0; f < 4; ++f) {
      // Faces 0 and 1 form the near square and faces 2 and 3 the far one. Each face's three
      // corners share one u, so each square samples a single texel column.
      const float u = f < 2 ? 0.25f : 0.75f;
      for (int k = 0; k < 3; ++k) mesh->uvChannels[0]->uv.push_back({u, 0.25f, 0, 0});
    }
    mesh->material = std::make_unique<KMaterial>();
    KMaterial& m = *mesh->material.get();
    m.lightMode = 0;
    // Alpha 0.5 with depth writes off means both squares show at the centre, and the result
    // depends only on the order the faces are drawn.
    m.diffuse = {1, 1, 1, 0.5f};
    m.state.blendMode = 6;
    m.state.depthWrite = false;
    m.setTexture(&texture, 0);
  }
};

TEST_F(MeshDraw, DepthSortDrawsTheFarthestFacesFirst) {
  struct Case {
    uint8_t sort;
    int red, green;
  };
  // With half coverage, drawing far then near gives red 128 and green 64. Green 255 × 0.5 gives
  // 128, which red at 0.5 then halves to 64. The listed order, near first, gives the reverse.
  for (const Case c : {Case{1, 128, 64}, Case{0, 64, 128}}) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    LayeredSquares squares;
    squares.mesh->depthSort = c.sort;
    ASSERT_TRUE(squares.mesh->Render(&frustum, 0, 0, 0));
    const RgbaImage image = test::readBack();
    const uint8_t* p = image.at(test::kGLWidth / 2, test::kGLHeight / 2);
    EXPECT_NEAR(p[0], c.red, 2) << "sorted " << int(c.sort);
    EXPECT_NEAR(p[1], c.green, 2) << "sorted " << int(c.sort);
    if (c.sort) {
      ASSERT_EQ(squares.mesh->faceOrder.size(), 4u);
      // When sorted, the first two entries of faceOrder must be faces 2 or 3, the far square.
      EXPECT_GE(squares.mesh->faceOrder[0].face, 2);  // a far face first
      EXPECT_GE(squares.mesh->faceOrder[1].face, 2);
    }
  }
}

TEST_F(MeshDraw, ScreenAlignedMeshesFaceTheViewer) {
  // From the side (looking along +y) a square facing +z is edge-on.
  KCamera side;
  // Rotation zero looks along +y from y = -10, so a square lying in the xy-plane is seen edge-on.
  side.set({0, -10, 0}, {0, 0, 0});
  side.apply();
  frustum.build();
  for (const uint8_t align : {0, 1}) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto square = test::squareMesh(2, 0);
    square->screenAlign = align;
    square->material = std::make_unique<KMaterial>();
    square->material->lightMode = 0;
    ASSERT_TRUE(square->Render(&frustum, 0, 0, 0));
    const RgbaImage image = test::readBack();
    // Sampled 20 rows off centre: an edge-on square leaves that pixel black. A screen-aligned one,
    // turned to face the camera and drawn unlit, covers it at full red.
    const uint8_t* p = image.at(test::kGLWidth / 2, test::kGLHeight / 2 + 20);
    EXPECT_EQ(p[0], align ? 255 : 0) << "aligned " << int(align);
  }
}

TEST_F(MeshDraw, BoundsAndNormalsDrawInTheirColours) {
  auto cube = test::unitCube();
  cube->showBounds = 1;
  ASSERT_TRUE(cube->Render(&frustum, 0, 0, 0));
  cube->showBounds = 0;
  cube->showNormals = 1;
  // There is no clear between the two draws, so the bounds of the first cube and the normals of
  // the second, moved 3 units right, both stay in the readback.
  cube->SetTransform({3, 0, 0, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  ASSERT_TRUE(cube->Render(&frustum, 0, 0, 0));
  const RgbaImage image = test::readBack();
  int green = 0, yellow = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.at(x, y);
      green += p[0] == 0 && p[1] == 255 && p[2] == 0 ? 1 : 0;
      yellow += p[0] == 255 && p[1] == 255 && p[2] == 0 ? 1 : 0;
    }
  }
  // Counts only exactly pure green and pure yellow pixels, so shaded cube faces do not add to
  // either total.
  EXPECT_GT(green, 20);
  EXPECT_GT(yellow, 4);
}

}  // namespace
}  // namespace quib
