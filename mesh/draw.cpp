// How a mesh draws itself: pass filtering, culling per instance, billboard
// alignment, its material or shader, polygon offset, depth sorting and the
// triangles.
#include <optional>

#include "engine/log.h"
#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/draw_frustum.h"
#include "mesh/draw_sort.h"
#include "mesh/draw_submit.h"
#include "mesh/kobject.h"
#include "platform/gl.h"

namespace quib {

namespace {

bool passDrawsMesh(const KObject& mesh, int32_t pass) {
  switch (pass) {
    case 0: return true;
    case 1: return mesh.receiveShadow != 0;
    case 2: return mesh.receiveShadow == 0;
    default: return false;
  }
}

// Marks which instances are in view; false when none of a single-instance
// mesh is.
bool cullInstances(KObject& mesh, const ViewFrustum* frustum) {
  if (mesh.instances.size() > 1) {
    for (int32_t i = 0; i < mesh.InstanceCount(); ++i) {
      mesh.UpdateWorldBounds(i);
      mesh.instances[i].visible = frustumContains(frustum, mesh.bounds);
    }
    return true;
  }
  if (!frustumContains(frustum, mesh.bounds)) return false;
  mesh.instances[0].visible = true;
  return true;
}

// The inverse of the modelview's linear part, as a GL matrix without
// translation: multiplied in, it undoes the view rotation (billboards).
bool viewRotationUndone(float out[16]) {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // a(row, column) of the linear part, from GL's column-major layout.
  auto a = [&m](int row, int column) { return m[column * 4 + row]; };
  const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  const float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  const float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  const float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  if (det == 0.0f) return false;
  const float inverse[3][3] = {
      {c00 / det, (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) / det,
       (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) / det},
      {c01 / det, (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) / det,
       (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) / det},
      {c02 / det, (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) / det,
       (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) / det},
  };
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      out[column * 4 + row] =
          row < 3 && column < 3 ? inverse[row][column] : (row == column ? 1.0f : 0.0f);
    }
  }
  return true;
}

void multiplyMatrix(const Mat34& m) {
  float gl[16];
  m.toGL(gl);
  glMultMatrixf(gl);
}

// Applies the object's material, else its shader, else a default material;
// undo() takes back what apply() did.
class ObjectLook {
 public:
  ObjectLook(KObject& mesh, int32_t passIndex) : mesh_(mesh) {
    mesh.tangentsOn = false;
    if (mesh.material) {
      mesh.material->apply(passIndex);
    } else if (mesh.shader) {
      KShader& shader = *mesh.shader.get();
      shader.bind(passIndex);
      mesh.tangentsOn = shader.tangentChannel >= 0;
      // The frame is computed for a channel only: a shader without one
      // leaves it due for the next that has one.
      if (mesh.tangentsOn && mesh.tangentsDirty) {
        mesh.ComputeTangentFrame(shader.tangentChannel);
        mesh.tangentsDirty = false;
      }
    } else {
      fallback_.apply(passIndex);
    }
  }

  void undo() {
    if (mesh_.material) {
      mesh_.material->restore();
    } else if (mesh_.shader) {
      mesh_.shader->unbind();
    } else {
      fallback_.restore();
    }
  }

 private:
  KObject& mesh_;
  KMaterial fallback_;
};

// The texture table: each mapped slot of the material (or shader) with the
// mesh UV channel its texture names; slots naming a channel the mesh lacks
// send no coordinates.
void collectTextureTable(KObject& mesh) {
  mesh.texCount = 0;
  const KTextureProxy* proxy = mesh.material ? static_cast<const KTextureProxy*>(mesh.material.get())
                                             : mesh.shader.get();
  if (!proxy) return;
  int32_t slots[kTextureSlotCount];
  int32_t count = 0;
  proxy->collectTextureSlots(slots, count, true);
  for (int32_t j = 0; j < count; ++j) {
    const int32_t channel = proxy->textures[slots[j]]->mappingChannel - 1;
    if (channel < 0 || channel >= kUVChannelCount) continue;
    const UVChannel* uv = mesh.uvChannels[channel].get();
    if (!uv || uv->uvFaceCount() < mesh.FaceCount()) continue;
    mesh.texUnits[mesh.texCount] = slots[j];
    mesh.texChannels[mesh.texCount] = channel;
    ++mesh.texCount;
  }
}

DrawCapture captureFor(const KObject& mesh) {
  const KShader* shader = mesh.material ? nullptr : mesh.shader.get();
  return currentCapture(mesh, shader ? shader->tangentAttribute : -1,
                        shader ? shader->binormalAttribute : -1);
}

void drawTriangles(KObject& mesh, const DrawCapture& sends) {
  if (mesh.depthSort) {
    sortFaces(mesh);
    submitTriangles(mesh, sends, mesh.faceOrder);
  } else if (mesh.useDisplayList) {
    drawThroughList(mesh, sends);
  } else {
    submitTriangles(mesh, sends);
  }
}

void drawInstances(KObject& mesh, const float* billboard) {
  const DrawCapture sends = captureFor(mesh);
  const bool several = mesh.instances.size() > 1;
  if (mesh.depthSort) sortInstances(mesh);
  for (int32_t n = 0; n < mesh.InstanceCount(); ++n) {
    const int32_t i = mesh.depthSort ? mesh.instanceOrder[n].face : n;
    if (!mesh.instances[i].visible) continue;
    if (several) {
      glPushMatrix();
      multiplyMatrix(mesh.instances[i].matrix);
    }
    if (billboard) glMultMatrixf(billboard);
    drawTriangles(mesh, sends);
    if (several) glPopMatrix();
  }
}

}  // namespace

bool KObject::Render(ViewFrustum* frustum, int32_t light, uint8_t skipMaterial, int32_t pass) {
  if (!CheckConsistencyQuick() || !visible || !passDrawsMesh(*this, pass)) return false;
  lightIndex = light;
  if (!cullInstances(*this, frustum)) return false;
  EnsureNormals();  // before the list test: due normals make the list due
  float billboard[16];
  const bool aligned = screenAlign && viewRotationUndone(billboard);
  if (showBounds) DrawBounds(&bounds, 0);
  if (showNormals) DrawNormals();

  glPushMatrix();
  multiplyMatrix(transform.world);
  if (showMapping) DrawMappingGizmo();
  glDepthFunc(light <= 0 ? GL_LESS : GL_LEQUAL);
  tangentsOn = false;
  std::optional<ObjectLook> look;
  if (!skipMaterial) look.emplace(*this, light);
  collectTextureTable(*this);
  const bool offset = polygonOffsetFactor > 0 || polygonOffsetUnits > 0;
  if (offset) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-polygonOffsetFactor, -polygonOffsetUnits);
  }
  if (listDirty) {
    displayList.release();
    listDirty = false;
  }
  drawInstances(*this, aligned ? billboard : nullptr);
  if (offset) glDisable(GL_POLYGON_OFFSET_FILL);
  if (look) look->undo();
  glPopMatrix();
  return true;
}

}  // namespace quib
