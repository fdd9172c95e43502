/*
 * Implements the Mesh Options operator. The first object-list input is mirrored into the node's
 * list with an empty copy mask. Every object then gets its z index, visibility and debug display
 * flags. Meshes also get smoothing, shadow, occlusion, alignment, sorting and polygon-offset
 * settings. Face flipping is defined here as well; it runs only when the Side flag differs from
 * the mesh's flipped state.
 */
#include "mesh/mesh_options.h"

#include "engine/catalog.h"
#include "engine/context.h"
#include "engine/log.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "mesh/slots.h"

namespace quib {

namespace {

using namespace slots::MeshOptions;

// The slot value 181 stands for one full turn (2π radians), so every angle between neighbouring
// faces falls under it; lower values are degrees converted to radians.
constexpr int32_t kEveryNeighbour = 181;  // degrees: every neighbour shares normals

bool flag(const ExecutionContext& c, int slot) { return c.intAt(slot) != 0; }

void applyMeshOptions(KObject& mesh, const ExecutionContext& c) {
  const int32_t angle = c.intAt(kSmoothingAngle);
  // A negative angle leaves both the smoothing angle and the corner normals as they are.
  if (angle >= 0) {
    mesh.smoothingAngle =
        angle == kEveryNeighbour ? 6.2831855f : static_cast<float>(angle) * kDegreesToRadians;
  }
  mesh.receiveShadow = flag(c, kReceiveShadow);
  mesh.castShadow = flag(c, kCastShadow);
  mesh.occlusionQuery = flag(c, kOcclusionQuery);
  mesh.screenAlign = flag(c, kScreenAlign);
  mesh.depthSort = flag(c, kDepthSort);
  mesh.polygonOffsetFactor = c.floatAt(kPolygonOffset);
  mesh.polygonOffsetUnits = c.floatAt(kPolygonOffsetMultiplier);
  if (angle >= 0) {
    mesh.SmoothCornerNormals();
    mesh.listDirty = true;
  }
  // The flip happens only when the Side flag differs from the current state, so running the
  // operator again with the same Side does not flip the faces back.
  if (flag(c, kSide) != mesh.flipped) {
    mesh.FlipFaces();
    mesh.listDirty = true;
  }
}

}  // namespace

void KObject::FlipFaces() {
  if (!CheckConsistencyQuick()) return;
  EnsureNormals();
  normalsDerived = false;
  for (Vertex& v : vertices) v.normal = v.normal * -1.0f;
  for (Face& f : faces) {
    f.normal = f.normal * -1.0f;
    for (Vec4& n : f.cornerNormal) n = n * -1.0f;
  }
  flipped = !flipped;
  listDirty = true;
  shadowDirty = true;  // the volume's lit faces follow the face normals
}

void executeMeshOptions(ExecutionContext& context) {
  ObjectList* output = outputObjectList(context);
  ObjectList* input = inputObjectList(context, 0);
  if (!output || !input) return;
  CopyInputs(*input, *output, 0);
  for (const auto& object : *output) {
    object->zIndex = context.intAt(kZIndex);
    object->visible = flag(context, kVisibility);
    object->showBounds = flag(context, kShowBoundingVolumes);
    object->showNormals = flag(context, kShowNormals);
    if (KObject* mesh = asMesh(object.get())) applyMeshOptions(*mesh, context);
  }
}

bool registerMeshDrawingOperators(OperatorRegistry& registry) {
  if (registry.bind("Mesh Options", executeMeshOptions)) return true;
  log("mesh drawing operators: the catalog has no class \"Mesh Options\"");
  return false;
}

}  // namespace quib
