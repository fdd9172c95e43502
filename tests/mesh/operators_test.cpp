// The execute functions through an execution context, and their registration.
#include "engine/catalog.h"
#include "engine/output.h"
#include "mesh/operators.h"
#include "mesh/register.h"
#include "mesh/slots.h"
#include "record_builders.h"

namespace quib {
namespace {

using namespace testing;

// Tessellation 20 by 20 gives 20 × 20 = 400 vertices and 2 × 19 × 19 = 722 triangles. The cube
// placed in the output beforehand is replaced, so the count stays at one rather than growing to
// two.
TEST(Operators, ShapeReadsItsSlots) {
  using namespace slots::Shape;
  OperatorCall call;
  // Each set call returns the call itself, so slot writes chain.
  call.set(kTessX, 20).set(kTessY, 20).set(kType, 5).setVector(kPar1, 1, 2, 3);
  call.setVector(kOffset, 0.5f, 0.5f, 0);
  call.output.append(makeCube());
  call.run(executeShape);
  ASSERT_EQ(call.output.count(), 1);
  EXPECT_EQ(call.mesh()->VertexCount(), 400);
  EXPECT_EQ(call.mesh()->FaceCount(), 722);
  EXPECT_EQ(call.mesh()->rebuilt, 1);  // a fresh object: downstream copies it whole
}

// With the kAutoMap slot written as 1, the box still has its 8 corners and 12 triangles, two per
// side. No UV channel is filled: each one stays null.
TEST(Operators, BoxWithoutAutoMap) {
  OperatorCall call;
  call.set(slots::Box::kAutoMap, 1);
  call.run(executeBox);
  ASSERT_NE(call.mesh(), nullptr);
  EXPECT_EQ(call.mesh()->VertexCount(), 8);
  EXPECT_EQ(call.mesh()->FaceCount(), 12);
  for (const auto& channel : call.mesh()->uvChannels) EXPECT_FALSE(channel);
}

// A variation slot of 100 comes out as 1.0 on the mesh. With one iteration and these values, the
// mesh has no vertices at all.
TEST(Operators, SpongeScalesItsVariations) {
  using namespace slots::Sponge;
  OperatorCall call;
  call.set(kIterations, 1).set(kVariation1, 0).set(kVariation2, 100).set(kSeed, 0);
  call.run(executeSponge);
  ASSERT_NE(call.mesh(), nullptr);
  EXPECT_EQ(call.mesh()->VertexCount(), 0);
  EXPECT_FLOAT_EQ(call.mesh()->spongeVariation2, 1);
  // The same call is run again with only the second variation changed, and that alone gives 240
  // faces.
  call.set(kVariation2, 0);
  call.run(executeSponge);
  EXPECT_EQ(call.mesh()->FaceCount(), 240);
}

// With no text in the call, NullObj still puts exactly one object in the output, and that object
// is empty.
TEST(Operators, NullObjWithoutDataIsEmpty) {
  OperatorCall call;
  call.run(executeNullObj);
  ASSERT_EQ(call.output.count(), 1);
  EXPECT_EQ(call.mesh()->VertexCount(), 0);
}

// Face 0 of the tetrahedron runs 0, 2, 1, which is (0,0,0), (0,1,0), (1,0,0) in the xy-plane. Its
// normal comes out as −z, and the load leaves the topology marked clean.
TEST(Operators, NullObjLoadsItsRecordAndComputesNormals) {
  OperatorCall call;
  call.setText(plainRecord(tetraPositions(), tetraFaces()));
  call.run(executeNullObj);
  ASSERT_EQ(call.mesh()->FaceCount(), 4);
  EXPECT_FLOAT_EQ(call.mesh()->faces[0].normal.z, -1);
  EXPECT_EQ(call.mesh()->topologyDirty, 0);
}

// Each text is unusable: empty, a two-byte fragment, an empty embedded file, and an embedded file
// whose content is not a record. In every case the cube already in the output is the same object
// afterwards.
TEST(Operators, LoadF3DLeavesTheOutputWithoutAUsableFile) {
  for (const std::string& text :
       {std::string(), std::string("\x05\x00", 2), embeddedFile(""), embeddedFile("OBJ file text")}) {
    OperatorCall call;
    call.setText(text);
    call.output.append(makeCube());
    KBaseObject* before = call.output.at(0);
    call.run(executeLoadF3D);
    ASSERT_EQ(call.output.count(), 1);
    EXPECT_EQ(call.output.at(0), before);
  }
}

TEST(Operators, LoadF3DReadsBothFormats) {
  OperatorCall call;
  call.setText(embeddedFile(plainRecord(tetraPositions(), tetraFaces())));
  call.run(executeLoadF3D);
  ASSERT_NE(call.mesh(), nullptr);
  EXPECT_EQ(call.mesh()->FaceCount(), 4);
  EXPECT_FLOAT_EQ(call.mesh()->faces[0].normal.z, -1);  // marker 1: normals computed

  // Two matrix frames translate by 0 and by 8 along x, with the last frame index 1.
  ModelLayout layout;
  layout.hasMatrixAnimation = 1;
  layout.frameCount = 2;
  layout.lastFrame = 1;
  layout.matrixFrames = {translationMatrix({0, 0, 0}), translationMatrix({8, 0, 0})};
  call.setText(embeddedFile(modelFile(layout)));
  // A parameter of 0.5 lands halfway between the two frame translations, so the world translation
  // is 4.
  call.setFloat(slots::LoadF3D::kParam, 0.5f);
  call.run(executeLoadF3D);
  EXPECT_FLOAT_EQ(call.mesh()->transform.world.t.x, 4);
  call.set(slots::LoadF3D::kExtra + 2, 1);  // Extra.z's raw bits name the frame
  call.run(executeLoadF3D);
  // With that slot at 1, the second frame is used whole, giving 8.
  EXPECT_FLOAT_EQ(call.mesh()->transform.world.t.x, 8);
}

// Offset 88 of a model file is the face count. The leading word takes 4 bytes, four ints reach 20,
// three frame ints and a float reach 36, the 48-byte matrix reaches 84, and the vertex count
// follows. Writing −1 there makes the load refuse the file, yet the cube is still replaced by an
// empty mesh.
TEST(Operators, LoadF3DRefusalStillLeavesAnEmptyMesh) {
  OperatorCall call;
  call.output.append(makeCube());
  call.setText(embeddedFile(modelFile(ModelLayout{}).patch(88, -1)));
  LogCapture log;
  call.run(executeLoadF3D);
  ASSERT_EQ(call.output.count(), 1);
  EXPECT_EQ(call.mesh()->VertexCount(), 0);
}

// The inputs hold one and two cubes, while the output starts with four. Afterwards the output has
// exactly three objects, one per input object, each with the cube's 12 faces, so the surplus
// output object is gone.
TEST(Operators, MergeCopiesTheFirstInputAndClonesTheRest) {
  OperatorCall call;
  call.addInput().append(makeCube());
  ObjectList& second = call.addInput();
  second.append(makeCube());
  second.append(makeCube());
  call.output.append(makeCube());
  call.output.append(makeCube());
  call.output.append(makeCube());
  call.output.append(makeCube());
  call.run(executeMerge);
  ASSERT_EQ(call.output.count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call.mesh(i)->FaceCount(), 12);
}

// With no input lists, both functions leave the output's existing cube in place and add nothing.
TEST(Operators, MergeAndCloneWithoutInputsDoNothing) {
  for (auto execute : {executeMerge, executeClone}) {
    OperatorCall call;
    call.output.append(makeCube());
    call.run(execute);
    EXPECT_EQ(call.output.count(), 1);
  }
}

// Count 3 with a position step of (1,0,0) gives instances at x = 0, 1 and 2: instance i is moved
// by i times the step. The output keeps the cube's 12 faces, and the input object still has a
// single instance.
TEST(Operators, CloneSetsInstancesOnTheCopies) {
  OperatorCall call;
  call.addInput().append(makeCube());
  using namespace slots::Clone;
  call.set(kCount, 3).setVector(kPosition, 1, 0, 0).setVector(kScale, 1, 1, 1);
  call.run(executeClone);
  ASSERT_NE(call.mesh(), nullptr);
  ASSERT_EQ(call.mesh()->InstanceCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(call.mesh()->instances[i].matrix.t.x, i);
  EXPECT_EQ(call.mesh()->FaceCount(), 12);
  EXPECT_EQ(call.inputs[0]->at(0)->FaceCount(), 12);
  EXPECT_EQ(asMesh(call.inputs[0]->at(0))->InstanceCount(), 1);  // the input is untouched
}

// outputKinds() is shared across the process, so it is reset before registering and again at the
// end. That keeps other tests from seeing these bindings.
TEST(Registration, BindsEveryMeshClassAndTheOutputKind) {
  OperatorRegistry registry;
  registry.build();
  outputKinds().reset();
  EXPECT_TRUE(registerMeshOperators(registry));
  // Load PDB is registered, but it is bound to executeNothing.
  const std::pair<const char*, ExecuteFn> expected[] = {
      {"Shape", executeShape},     {"Box", executeBox},     {"Sponge", executeSponge},
      {"NullObj", executeNullObj}, {"Load F3D", executeLoadF3D}, {"Load PDB", executeNothing},
      {"Merge", executeMerge},     {"Clone", executeClone}};
  for (const auto& [name, execute] : expected) {
    const OperatorClass& cls = registry.at(registry.findClass(name));
    EXPECT_EQ(cls.name, name);
    EXPECT_EQ(cls.execute, execute) << name;
  }
  // The object-list output kind must build an ObjectList and must use prepareObjectList as its
  // preparation hook.
  auto list = outputKinds().make(kOutputObjectList);
  EXPECT_NE(dynamic_cast<ObjectList*>(list.get()), nullptr);
  EXPECT_EQ(outputKinds().prepareObjectList, &prepareObjectList);
  outputKinds().reset();
}

}  // namespace
}  // namespace quib
