// Extruded 3D text: lines of an outline font placed, aligned and spaced in
// object space, drawn with the object's transform and material.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mesh/base_object.h"
#include "platform/gl_buffer.h"
#include "text/glyph_mesh.h"

namespace quib {

class KFont3D;

class K3DTextObject : public KBaseObject {
 public:
  Vec4 position;         // anchor of the first line
  float tracking = 0;    // extra advance after every character, glyph units
  float leading = 0;     // extra distance between lines, units of size
  int32_t alignment = 0;  // 0 left, 1 centre, 2 right
  float extrusion = 0;
  int32_t lineCount = 0;
  std::string text;
  float size = 12.0f;
  std::shared_ptr<KFont3D> font;  // shared through the font cache; may be null

  // No font (CreateObject's kind of object).
  K3DTextObject();
  // The font comes from the cache (GL context current).
  K3DTextObject(const char* faceName, bool bold, bool italic, float deviation, float extrusion);

  std::unique_ptr<KBaseObject> CreateObject() const override {
    return std::make_unique<K3DTextObject>();
  }
  bool CheckConsistencyQuick() override { return true; }
  bool CheckConsistency() override { return true; }
  int32_t VertexCount() const override { return 0; }
  int32_t FaceCount() const override { return 0; }
  void CopyTo(KBaseObject* destination, uint32_t mask) override;
  // Drawn in every pass.
  bool Render(ViewFrustum* frustum, int32_t lightIndex, uint8_t skipMaterial,
              int32_t pass) override;
  void UpdateBounds() override;
  void UpdateWorldBounds(int32_t instance) override;
  bool GrowDrawnBox(WorldBox& box) override;

  void setText(const std::string& value);
  void setSize(float value);

 private:
  // What the compiled list shows.
  struct Shown {
    const KFont3D* font = nullptr;
    std::string text;
    float size = 0, tracking = 0, leading = 0;
    int32_t alignment = 0;
    float x = 0, y = 0, z = 0;
    bool operator==(const Shown&) const = default;
  };
  Shown shownNow() const;
  // The whole text as one mesh of indexed triangles in vertex buffers,
  // built on first draw and again when what it shows changes: one draw
  // however long the text, each distinct vertex shaded once.
  // Faces that cannot show are left out of the draw: each set of kinds
  // left out has its own index buffer, made when first needed.
  void drawMesh();
  void buildMesh();
  struct Indices {
    GLBuffer buffer;               // else in client memory:
    std::vector<uint32_t> client;
    uint32_t count = 0;
    uint32_t first = 0, last = 0;  // the vertices they use
    bool made = false;
  };
  // The triangles whose kinds are not in hidden.
  const Indices& indicesWithout(uint8_t hidden);
  GLBuffer vertices_;
  std::array<Indices, 8> indices_;  // by the kinds left out
  IndexedTriangles mesh_;           // the whole text, triangles in drawing order
  std::vector<uint8_t> kinds_;      // each triangle's kind of face
  float frontZ_ = 0, backZ_ = 0;
  bool built_ = false;
  Shown shown_;
};

// The look an object of the text family is drawn with: its material, else
// its shader, else a default material; undo() takes back what it applied.
class TextObjectLook {
 public:
  TextObjectLook(const KBaseObject& object, int32_t passIndex);
  void undo();

 private:
  const KBaseObject& object_;
};

}  // namespace quib
