// Shape, Box, Sponge, NullObj and Load F3D.
#include "engine/context.h"
#include "engine/document.h"
#include "engine/log.h"
#include "mesh/byte_reader.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "mesh/operators.h"
#include "mesh/slots.h"

namespace quib {

namespace {

constexpr uint32_t kMeshRecordMarker = 1;
constexpr uint32_t kModelFileMarker = 0x3D3D3D3D;  // "===="

Vec4 vec4(const Vec3& v) { return {v.x, v.y, v.z, 0}; }

// Generators ignore their inputs: the output holds one new mesh.
KObject* freshMesh(ExecutionContext& context) {
  ObjectList* list = outputObjectList(context);
  if (!list) return nullptr;
  list->clear();
  auto mesh = std::make_unique<KObject>();
  KObject* made = mesh.get();
  list->append(std::move(mesh));
  return made;
}

}  // namespace

void executeShape(ExecutionContext& context) {
  KObject* mesh = freshMesh(context);
  if (!mesh) return;
  using namespace slots::Shape;
  const Vec3 offset = context.vectorAt(kOffset);
  mesh->BuildShape(context.intAt(kTessX), context.intAt(kTessY), vec4(context.vectorAt(kPar1)),
                   vec4(context.vectorAt(kPar2)), context.intAt(kType), offset.x, offset.y);
}

void executeBox(ExecutionContext& context) {
  KObject* mesh = freshMesh(context);
  if (!mesh) return;
  mesh->BuildShape(0, 0, {}, {}, 6, 0, 0);
  if (context.intAt(slots::Box::kAutoMap) == 0) {  // AutoMap 0 maps, any other value does not
    const Vec4 zero, one{1, 1, 1, 0};
    mesh->MapUV(0, 1, 0, 0, 0, 0, 0, zero, zero, one, one);
  }
}

void executeSponge(ExecutionContext& context) {
  KObject* mesh = freshMesh(context);
  if (!mesh) return;
  using namespace slots::Sponge;
  mesh->BuildSponge(context.intAt(kIterations), static_cast<float>(context.intAt(kVariation1)) * 0.01f,
                    static_cast<float>(context.intAt(kVariation2)) * 0.01f, context.intAt(kSeed));
}

void executeNullObj(ExecutionContext& context) {
  KObject* mesh = freshMesh(context);
  if (!mesh) return;
  // Without a data block the mesh stays empty.
  if (context.text && !context.text->empty()) mesh->LoadMeshRecord(*context.text);
  mesh->ComputeNormals();
}

void executeLoadF3D(ExecutionContext& context) {
  std::optional<EmbeddedFile> file = parseEmbeddedFile(context.textParam());
  if (!file || file->data.empty()) return;  // no file: the output stays as it was
  ByteReader in(file->data);
  uint32_t marker = 0;
  if (!in.u32(marker) || (marker != kMeshRecordMarker && marker != kModelFileMarker)) {
    log("Load F3D: the file starts with no known marker; the output stays as it was");
    return;
  }
  KObject* mesh = freshMesh(context);
  if (!mesh) return;
  if (marker == kMeshRecordMarker) {
    mesh->LoadMeshRecord(file->data);
    mesh->ComputeNormals();
  } else {
    // The frame: Extra's third word when it is not zero, else Param.
    using namespace slots::LoadF3D;
    mesh->LoadModelFile(file->data, context.floatAt(kParam), context.uintAt(kExtra + 2));
  }
}

}  // namespace quib
