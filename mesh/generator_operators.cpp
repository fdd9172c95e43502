// Shape, Box, Sponge, NullObj and Load F3D.
#include "engine/context.h"
#include "engine/document.h"
#include "engine/log.h"
#include "mesh/byte_reader.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "mesh/operators.h"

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
  const Vec3 offset = context.vectorAt(9);
  mesh->BuildShape(context.intAt(0), context.intAt(1), vec4(context.vectorAt(3)),
                   vec4(context.vectorAt(6)), context.intAt(2), offset.x, offset.y);
}

void executeBox(ExecutionContext& context) {
  KObject* mesh = freshMesh(context);
  if (!mesh) return;
  mesh->BuildShape(0, 0, {}, {}, 6, 0, 0);
  if (context.intAt(0) == 0) {  // AutoMap 0 maps, any other value does not
    const Vec4 zero, one{1, 1, 1, 0};
    mesh->MapUV(0, 1, 0, 0, 0, 0, 0, zero, zero, one, one);
  }
}

void executeSponge(ExecutionContext& context) {
  KObject* mesh = freshMesh(context);
  if (!mesh) return;
  mesh->BuildSponge(context.intAt(0), static_cast<float>(context.intAt(1)) * 0.01f,
                    static_cast<float>(context.intAt(2)) * 0.01f, context.intAt(3));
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
    mesh->LoadModelFile(file->data, context.floatAt(5), context.uintAt(8));
  }
}

}  // namespace quib
