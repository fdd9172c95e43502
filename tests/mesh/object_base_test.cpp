// The object base: copy masks, CopyInputs, transforms and bounds.
#include <cmath>
#include <cstring>

#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using test::makeCube;
using test::meshOf;

// Compares x, y and z only; w is never checked.
void expectNear(const Vec4& a, const Vec4& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// One row of the mask rules: the operator's own mask, the destination's flags, the source's mask,
// then the expected result and the mask left stored on the destination.
struct MaskCase {
  uint32_t operatorMask;
  uint8_t inputChanged;
  uint8_t rebuilt;
  uint32_t upstreamMask;
  uint32_t effective;
  uint32_t storedMask;
};

class EffectiveMask : public ::testing::TestWithParam<MaskCase> {};

// From the rows below, the result is the operator's mask, ORed with the upstream mask when an
// input changed: 4 | 2 = 6. It becomes 1 when that gives 0 but an input changed, and 7 for a
// rebuilt object. The stored mask keeps only the OR, so row {1, 1, 1, 4} returns 7 but stores 1 |
// 4 = 5. rebuilt is always cleared.
TEST_P(EffectiveMask, WidensWithUpstreamChangesAndNewObjects) {
  const MaskCase c = GetParam();
  KObject source, destination;
  source.copyMask = c.upstreamMask;
  destination.copyMask = c.operatorMask;
  destination.inputChanged = c.inputChanged;
  destination.rebuilt = c.rebuilt;
  EXPECT_EQ(EffectiveCopyMask(source, &destination), c.effective);
  EXPECT_EQ(destination.copyMask, c.storedMask);
  EXPECT_EQ(destination.rebuilt, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EffectiveMask,
    ::testing::Values(MaskCase{4, 0, 0, 2, 4, 4},   // no change upstream: the operator's own mask
                      MaskCase{4, 1, 0, 2, 6, 6},   // an input changed: upstream parts too
                      MaskCase{0, 1, 0, 2, 2, 2},   // mask 0 still refreshes what upstream changed
                      MaskCase{0, 1, 0, 0, 1, 0},   // both 0: the base part
                      MaskCase{0, 0, 0, 7, 0, 0},   // nothing changed, nothing asked
                      MaskCase{2, 0, 1, 0, 7, 2},   // a new object gets everything
                      MaskCase{1, 1, 1, 4, 7, 5}));

// With no destination there is nothing to copy into, so the mask is 0.
TEST(EffectiveMask, NullDestinationCopiesNothing) {
  KObject source;
  EXPECT_EQ(EffectiveCopyMask(source, nullptr), 0u);
}

// The output starts with 5 objects and is trimmed to the input's 3; each is a full copy, even
// under mask 0, because it is new.
TEST(CopyInputs, MirrorsTheInputAndCopiesNewObjectsInFull) {
  ObjectList input, output;
  for (int i = 0; i < 3; ++i) {
    auto cube = makeCube();
    cube->zIndex = 10 + i;
    input.append(std::move(cube));
  }
  for (int i = 0; i < 5; ++i) output.append(std::make_unique<KObject>());
  CopyInputs(input, output, 0);
  ASSERT_EQ(output.count(), 3);
  for (int i = 0; i < 3; ++i) {
    KObject* copy = asMesh(output.at(i));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->zIndex, 10 + i);
    EXPECT_EQ(copy->VertexCount(), 8);
    EXPECT_EQ(copy->FaceCount(), 12);
    EXPECT_EQ(copy->rebuilt, 0);
    EXPECT_EQ(copy->copyMask, 0u);  // what the operator asked for is stored
  }
}

// The first pass copies everything; after it, the copy is no longer new, so later passes copy only
// the parts their mask names.
TEST(CopyInputs, ReusedObjectsKeepWhatTheMaskDoesNotCopy) {
  ObjectList input, output;
  input.append(makeCube());
  CopyInputs(input, output, CopyAll);
  KObject* copy = asMesh(output.at(0));
  copy->vertices[0].position.x = 42;  // what this operator wrote last time
  copy->zIndex = 3;
  asMesh(input.at(0))->zIndex = 9;
  prepareObjectList(output, false);
  // CopyBase refreshes zIndex but leaves the vertex this operator wrote.
  CopyInputs(input, output, CopyBase);
  EXPECT_EQ(output.at(0), copy);  // the same object, reused
  EXPECT_EQ(copy->zIndex, 9);
  EXPECT_EQ(copy->vertices[0].position.x, 42);

  prepareObjectList(output, false);
  CopyInputs(input, output, CopyGeometry);
  // CopyGeometry brings back the input's vertex position, overwriting the 42.
  EXPECT_EQ(copy->vertices[0].position.x, -1);
}

TEST(CopyInputs, ReplacesObjectsOfAnotherType) {
  // A base-class stand-in for objects of other families.
  struct OtherObject : KBaseObject {
    // A type id other than the mesh's, so CopyInputs cannot reuse this object for a mesh input.
    OtherObject() { typeId = kType3DText; }
    std::unique_ptr<KBaseObject> CreateObject() const override {
      return std::make_unique<OtherObject>();
    }
    bool CheckConsistencyQuick() override { return true; }
    bool CheckConsistency() override { return true; }
    int32_t VertexCount() const override { return 0; }
    int32_t FaceCount() const override { return 0; }
    bool Render(ViewFrustum*, int32_t, uint8_t, int32_t) override { return false; }
    void UpdateBounds() override {}
    void UpdateWorldBounds(int32_t) override {}
  };
  ObjectList input, output;
  input.append(makeCube());
  output.append(std::make_unique<OtherObject>());
  CopyInputs(input, output, CopyBase);
  // The object was swapped for a mesh copy rather than written into.
  ASSERT_NE(asMesh(output.at(0)), nullptr);
  EXPECT_EQ(asMesh(output.at(0))->FaceCount(), 12);

  // CopyTo into an object of another type does nothing.
  OtherObject other;
  other.zIndex = 5;
  // The source is a mesh, so CopyTo leaves an object of another type untouched, even under
  // CopyAll.
  input.at(0)->CopyTo(&other, CopyAll);
  EXPECT_EQ(other.zIndex, 5);
}

// An empty mesh fails the quick consistency check: the output still gets an object, but nothing is
// copied into it and an error is logged.
TEST(CopyInputs, AnInconsistentMeshIsNotCopied) {
  ObjectList input, output;
  input.append(std::make_unique<KObject>());  // empty
  testing::LogCapture log;
  CopyInputs(input, output, CopyAll);
  ASSERT_EQ(output.count(), 1);
  EXPECT_EQ(output.at(0)->VertexCount(), 0);
  EXPECT_EQ(output.at(0)->rebuilt, 1);  // never received its first copy
  EXPECT_TRUE(log.contains("ERROR: KObject::CheckConsistencyQuick() failed."));
}

TEST(CopyInputs, UVChannelsAreDeepCopies) {
  ObjectList input, output;
  auto cube = makeCube();
  cube->uvChannels[2] = std::make_unique<UVChannel>();
  // 36 values are 12 faces × 3 corners, hence 12 faces in the copied channel.
  cube->uvChannels[2]->uv.assign(36, Vec4{0.5f, 0.25f, 0, 0});
  input.append(std::move(cube));
  CopyInputs(input, output, CopyUV);
  KObject* copy = asMesh(output.at(0));
  ASSERT_TRUE(copy->uvChannels[2]);
  EXPECT_NE(copy->uvChannels[2].get(), asMesh(input.at(0))->uvChannels[2].get());
  EXPECT_EQ(copy->uvChannels[2]->uvFaceCount(), 12);
  // Only the channels the source has are copied; channel 0 stays empty.
  EXPECT_FALSE(copy->uvChannels[0]);
}

// appendClones adds new objects equal to the other list's, not the same pointers.
TEST(Merge, AppendsFullClones) {
  ObjectList list, other;
  list.append(makeCube());
  other.append(makeCube());
  other.append(makeCube());
  asMesh(other.at(1))->zIndex = 4;
  appendClones(list, other);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.at(2)->zIndex, 4);
  EXPECT_EQ(list.at(2)->FaceCount(), 12);
  EXPECT_NE(list.at(2), other.at(1));
}

// Each pass passes the previous list so that its transform is composed with the new one: (1, 0, 0)
// then (0, 2, 0) moves the origin to (1, 2, 0).
TEST(Transform, ChainedSetTransformsCompose) {
  ObjectList first, second, third;
  first.append(makeCube());
  CopyInputs(first, second, 0);
  setTransformAll(first, second, {1, 0, 0, 0}, {}, {1, 1, 1, 0}, {});
  CopyInputs(second, third, 0);
  setTransformAll(second, third, {0, 2, 0, 0}, {}, {1, 1, 1, 0}, {});
  expectNear(third.at(0)->transform.world.applyPoint({0, 0, 0, 1}), {1, 2, 0, 0});
}

TEST(Transform, PivotRotatesAroundItself) {
  KObject mesh;
  mesh.SetTransform({0, 0, 0, 0}, {0, 0, 90, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}, nullptr);
  // ((p − pivot)·S·R) + position + pivot: the pivot stays, (2, 0, 0) turns to (1, 1, 0).
  expectNear(mesh.transform.world.applyPoint({1, 0, 0, 1}), {1, 0, 0, 0});
  // (2, 0, 0) − pivot = (1, 0, 0), turned 90° about z gives (0, 1, 0), and adding the pivot back
  // gives (1, 1, 0).
  expectNear(mesh.transform.world.applyPoint({2, 0, 0, 1}), {1, 1, 0, 0});
  expectNear(mesh.transform.pivot, {1, 0, 0, 0});
}

// The matrix carries the scale (2, 3, 4), but worldRotation holds the 90° turn alone, with no
// scale and no translation.
TEST(Transform, SetMatrixKeepsTheRotationApart) {
  KObject mesh;
  Mat34 m = transformMatrix({5, 6, 7}, {0, 0, 90}, {2, 3, 4});
  mesh.SetMatrix(m, nullptr);
  const Mat34& r = mesh.transform.worldRotation;
  expectNear(r.t, {0, 0, 0, 0});
  expectNear(r.applyVector({1, 0, 0, 0}), {0, 1, 0, 0});
  expectNear(r.applyVector({0, 1, 0, 0}), {-1, 0, 0, 0});
  expectNear(mesh.transform.world.applyPoint({0, 0, 0, 1}), {5, 6, 7, 0});
}

TEST(Transform, SetMatrixDataReadsUnalignedFloats) {
  KObject mesh;
  // f[0] is padding; the 12 floats copied start at f[1]: an identity 3×3 followed by the
  // translation (3, 4, 5).
  float f[13] = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 4, 5};
  alignas(4) char bytes[1 + sizeof f];
  std::memcpy(bytes + 1, f + 1, 12 * sizeof(float));
  // bytes + 1 is deliberately misaligned for float, so the matrix must be read byte-wise.
  mesh.SetMatrixData(bytes + 1, nullptr);
  expectNear(mesh.transform.world.t, {3, 4, 5, 0});
}

// With equal counts the input object at the same index supplies the previous transform; with more
// outputs than inputs it is input 0; with an empty input list there is none.
TEST(Transform, ThePreviousTransformRule) {
  ObjectList input, sameCount, moreObjects;
  for (int i = 0; i < 2; ++i) input.append(makeCube());
  input.at(1)->SetTransform({0, 0, 7, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  for (int i = 0; i < 2; ++i) sameCount.append(makeCube());
  for (int i = 0; i < 3; ++i) moreObjects.append(makeCube());
  EXPECT_EQ(previousTransform(input, sameCount, 1), &input.at(1)->transform);
  EXPECT_EQ(previousTransform(input, moreObjects, 2), &input.at(0)->transform);
  EXPECT_EQ(previousTransform(ObjectList{}, sameCount, 0), nullptr);
}

// With no vertices the box falls back to −1..1 on each axis, and the radius is the length of (1,
// 1, 1), √3.
TEST(Bounds, AMeshWithoutVerticesGetsTheUnitBox) {
  KObject mesh;
  mesh.UpdateBounds();
  expectNear(mesh.bounds.localMin, {-1, -1, -1, 0});
  expectNear(mesh.bounds.localMax, {1, 1, 1, 0});
  EXPECT_NEAR(mesh.bounds.localRadius, std::sqrt(3.0f), 1e-6f);
}

// Three coincident vertices give min = max and radius 0, which still counts as a valid box.
TEST(Bounds, APointMeshHasAZeroSizeBox) {
  auto mesh = meshOf({{2, 3, 4}, {2, 3, 4}, {2, 3, 4}}, {{0, 1, 2}});
  mesh->UpdateBounds();
  expectNear(mesh->bounds.localMin, {2, 3, 4, 0});
  expectNear(mesh->bounds.localMax, {2, 3, 4, 0});
  EXPECT_EQ(mesh->bounds.localRadius, 0);
  EXPECT_TRUE(mesh->bounds.localValid());
}

// Scaling x by 2 turns the local −1..1 into −2..2, and moving by 10 gives 8..12.
TEST(Bounds, WorldBoxFollowsTransformAndInstance) {
  auto cube = makeCube();
  cube->UpdateBounds();
  cube->SetTransform({10, 0, 0, 0}, {}, {2, 1, 1, 0}, {}, nullptr);
  expectNear(cube->bounds.worldMin, {8, -1, -1, 0});
  expectNear(cube->bounds.worldMax, {12, 1, 1, 0});
  expectNear(cube->bounds.worldCenter, {10, 0, 0, 0});

  cube->instances.resize(2);
  cube->instances[1].matrix = translationMatrix({0, 5, 0});
  cube->UpdateWorldBounds(1);
  // Instance 1's (0, 5, 0) translation lifts the y minimum from −1 to 4.
  expectNear(cube->bounds.worldMin, {8, 4, -1, 0});
  cube->SetTransform({}, {0, 0, 45, 0}, {1, 1, 1, 0}, {}, nullptr);
  const float r = std::sqrt(2.0f);
  // A unit cube turned 45° about z reaches √2 along x and y, the half-diagonal of its square face.
  expectNear(cube->bounds.worldMax, {r, r, 1, 0});
}

// A box is valid when min ≤ max on each axis; a min at −kLargestFloat is rejected, as is a
// default-constructed ObjectBounds.
TEST(Bounds, ValidityRules) {
  EXPECT_TRUE(boxValid({0, 0, 0, 0}, {0, 0, 0, 0}));
  EXPECT_FALSE(boxValid({1, 0, 0, 0}, {0, 1, 1, 0}));
  EXPECT_FALSE(boxValid({-kLargestFloat, 0, 0, 0}, {0, 0, 0, 0}));
  EXPECT_FALSE(ObjectBounds{}.localValid());
}

TEST(ObjectListOutput, PrepareMarksEveryObject) {
  ObjectList list;
  list.append(makeCube());
  list.append(makeCube());
  // Passing true marks every object's input as changed and clears rebuilt.
  prepareObjectList(list, true);
  for (const auto& o : list) {
    EXPECT_EQ(o->inputChanged, 1);
    EXPECT_EQ(o->rebuilt, 0);
  }
  auto made = makeObjectList();
  EXPECT_NE(dynamic_cast<ObjectList*>(made.get()), nullptr);
}

// CopyBase gives the copy its own material and shader objects with the same values, not shared
// pointers.
TEST(ObjectMaterials, TheBasePartCopiesMaterialsAndShadersIntoOwnObjects) {
  ObjectList input, output;
  input.append(makeCube());
  input.at(0)->material = std::make_unique<KMaterial>();
  input.at(0)->material->specularExponent = 7;
  input.at(0)->shader = createShader(kShaderPlain);
  input.at(0)->shader->programIndex = 3;
  CopyInputs(input, output, CopyBase);
  ASSERT_TRUE(output.at(0)->material);
  EXPECT_NE(output.at(0)->material.get(), input.at(0)->material.get());
  EXPECT_EQ(output.at(0)->material->specularExponent, 7);
  ASSERT_TRUE(output.at(0)->shader);
  EXPECT_NE(output.at(0)->shader.get(), input.at(0)->shader.get());
  EXPECT_EQ(output.at(0)->shader->programIndex, 3);

  // An emptied source empties the copies; the sanitizer build sees any leak.
  input.at(0)->material.reset();
  input.at(0)->shader.reset();
  // A second CopyBase pass over the reused copy carries the source's emptied material and shader
  // across.
  prepareObjectList(output, false);
  CopyInputs(input, output, CopyBase);
  EXPECT_FALSE(output.at(0)->material);
  EXPECT_FALSE(output.at(0)->shader);
}

}  // namespace
}  // namespace quib
