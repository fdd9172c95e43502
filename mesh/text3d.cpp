/*
 * Draws extruded 3D text as an indexed triangle mesh. The mesh comes from textTriangles for the
 * current font, text and layout; its vertices are regrouped by kind (fronts, backs, sides) and
 * uploaded to a vertex buffer when one can be made. drawMesh rebuilds only when the shown state
 * differs from the last build, then draws the triangles of the kinds the current face culling
 * leaves visible, from an index list cached per mask of hidden kinds. Render wraps the draw in a
 * TextObjectLook, whose undo must follow the draw. UpdateBounds derives the local box from line
 * widths and font metrics, and the setters keep world bounds current.
 */
#include "mesh/text3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/draw_frustum.h"
#include "mesh/text3d_faces.h"
#include "platform/gl.h"
#include "text/font3d.h"

namespace quib {

namespace {

// One static instance serves both apply and restore, so the default look is undone on the object
// that set it.
const KMaterial& defaultMaterial() {
  static const KMaterial material;
  return material;
}

// Stores the fronts' vertices first, then the backs', then the sides' (no
// vertex serves two kinds: their normals differ), keeping the triangles as
// they are. A draw that leaves kinds out then reads one compact run of
// vertices: the renderer shades every vertex in the range it is given.
void groupVerticesByKind(IndexedTriangles& mesh) {
  // Three passes keep the order within each kind; newIndex maps old positions to new ones and the
  // indices are rewritten through it. Example: kinds back, front, side, front become front, front,
  // back, side, so old index 1 becomes 0, 3 becomes 1 and 0 becomes 2.
  std::vector<uint32_t> newIndex(mesh.vertices.size());
  std::vector<GlyphVertex> grouped;
  grouped.reserve(mesh.vertices.size());
  for (TextFaces kind : {kTextFronts, kTextBacks, kTextSides}) {
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      if (textFaceOf(mesh.vertices[i].nz) != kind) continue;
      newIndex[i] = static_cast<uint32_t>(grouped.size());
      grouped.push_back(mesh.vertices[i]);
    }
  }
  mesh.vertices = std::move(grouped);
  for (uint32_t& index : mesh.indices) index = newIndex[index];
}

}  // namespace

// A material takes precedence over a shader, and either over the default material; undo makes the
// same choice from the same fields, so they must not change in between.
TextObjectLook::TextObjectLook(const KBaseObject& object, int32_t passIndex) : object_(object) {
  if (object.material) {
    object.material->apply(passIndex);
  } else if (object.shader) {
    object.shader->bind(passIndex);
  } else {
    defaultMaterial().apply(passIndex);
  }
}

void TextObjectLook::undo() {
  if (object_.material) {
    object_.material->restore();
  } else if (object_.shader) {
    object_.shader->unbind();
  } else {
    defaultMaterial().restore();
  }
}

K3DTextObject::K3DTextObject() {
  typeId = kType3DText;
  UpdateBounds();
}

K3DTextObject::K3DTextObject(const char* faceName, bool bold, bool italic, float deviation,
                             float extrusionDepth)
    : extrusion(extrusionDepth), font(acquireFont(faceName, bold, italic, deviation, extrusionDepth)) {
  typeId = kType3DText;
}

// The text fields are copied whatever the mask, and the copy shares the font handle.
void K3DTextObject::CopyTo(KBaseObject* destination, uint32_t mask) {
  uint32_t effective = 0;
  if (!beginCopy(destination, mask, effective)) return;
  copyBasePart(*destination, effective);
  auto& d = static_cast<K3DTextObject&>(*destination);
  d.font = font;
  d.built_ = false;  // a new font may sit where a freed one was: build afresh
  d.text = text;
  d.position = position;
  d.size = size;
  d.tracking = tracking;
  d.leading = leading;
  d.alignment = alignment;
  d.extrusion = extrusion;
  d.lineCount = lineCount;
}

// An invisible object draws nothing, not even its bounds; the bounds are drawn before the frustum
// test. The world matrix is pushed and popped, so the caller's modelview comes back unchanged.
// lightIndex serves as the look's pass index.
bool K3DTextObject::Render(ViewFrustum* frustum, int32_t lightIndex, uint8_t skipMaterial,
                           int32_t pass) {
  if (!visible) return false;
  if (showBounds) DrawBounds(&bounds, 0);
  if (!frustumContains(frustum, bounds)) return false;
  std::optional<TextObjectLook> look;
  if (!skipMaterial) look.emplace(*this, lightIndex);
  float world[16];
  transform.world.toGL(world);
  glPushMatrix();
  glMultMatrixf(world);
  drawMesh();
  glPopMatrix();
  if (look) look->undo();
  return true;
}

// Everything that shapes the mesh, compared with shown_ by drawMesh to decide on a rebuild.
K3DTextObject::Shown K3DTextObject::shownNow() const {
  return {font.get(), text, size, tracking, leading, alignment, position.x, position.y, position.z};
}

void K3DTextObject::buildMesh() {
  const float at[3] = {position.x, position.y, position.z};
  mesh_ = textTriangles(font.get(), text.c_str(), at, size, tracking, leading, alignment);
  groupVerticesByKind(mesh_);
  // A triangle's kind is read from its first corner's normal; the front and back planes feed the
  // cull test that picks hidden kinds.
  kinds_.resize(mesh_.indices.size() / 3);
  for (size_t t = 0; t < kinds_.size(); ++t) {
    const GlyphVertex& v = mesh_.vertices[mesh_.indices[3 * t]];
    kinds_[t] = textFaceOf(v.nz);
    if (kinds_[t] == kTextFronts) frontZ_ = v.z;  // each kind lies in one plane
    if (kinds_[t] == kTextBacks) backZ_ = v.z;
  }
  // The cached index lists refer to the old triangles.
  for (Indices& i : indices_) i.made = false;
  vertices_.bind(GL_ARRAY_BUFFER_ARB);
  // Without a buffer, drawing reads mesh_.vertices from client memory.
  if (vertices_) {
    glx().glBufferDataARB(GL_ARRAY_BUFFER_ARB,
                          static_cast<GLsizeiptrARB>(mesh_.vertices.size() * sizeof(GlyphVertex)),
                          mesh_.vertices.data(), GL_STATIC_DRAW_ARB);
    glx().glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  }
  built_ = true;
}

// One cache slot per mask of hidden kinds, filled on first use. first and last bound the vertex
// indices for glDrawRangeElements; an empty list gives count 0, which drawMesh skips. An index
// buffer is made only when the vertex buffer exists; otherwise the list stays in client memory.
const K3DTextObject::Indices& K3DTextObject::indicesWithout(uint8_t hidden) {
  Indices& kept = indices_[hidden & kAllTextFaces];
  if (kept.made) return kept;
  std::vector<uint32_t> list;
  list.reserve(mesh_.indices.size());
  for (size_t t = 0; t < kinds_.size(); ++t) {
    if (kinds_[t] & hidden) continue;
    list.insert(list.end(), &mesh_.indices[3 * t], &mesh_.indices[3 * t + 3]);
  }
  kept.count = static_cast<uint32_t>(list.size());
  kept.first = list.empty() ? 0 : *std::min_element(list.begin(), list.end());
  kept.last = list.empty() ? 0 : *std::max_element(list.begin(), list.end());
  kept.client.clear();
  if (vertices_) kept.buffer.bind(GL_ELEMENT_ARRAY_BUFFER_ARB);
  if (kept.buffer) {
    glx().glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB,
                          static_cast<GLsizeiptrARB>(list.size() * sizeof(uint32_t)),
                          list.data(), GL_STATIC_DRAW_ARB);
    glx().glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  } else {
    kept.client = std::move(list);
  }
  kept.made = true;
  return kept;
}

void K3DTextObject::drawMesh() {
  // No font, or one without display lists, draws nothing.
  if (!font || font->listBase <= 0) return;
  Shown now = shownNow();
  if (!built_ || !(shown_ == now)) {
    buildMesh();
    shown_ = std::move(now);
  }
  const Indices& drawn = indicesWithout(hiddenTextFaces(currentFaceCullState(), frontZ_, backZ_));
  if (drawn.count == 0) return;
  // Offsets into the bound buffers, else addresses in client memory.
  const bool buffered = vertices_ && drawn.buffer;
  auto at = [&](size_t offset, const void* client) {
    return buffered ? reinterpret_cast<const void*>(offset) : client;
  };
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  // The buffer entry point may be absent. When present, both bindings are set, to 0 for client
  // memory so the pointers read as addresses, and cleared after the draw; the pushed client
  // attributes restore the array enables and pointers.
  if (glx().glBindBufferARB) {
    glx().glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffered ? vertices_.id() : 0);
    glx().glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffered ? drawn.buffer.id() : 0);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  const GlyphVertex* vertices = mesh_.vertices.data();
  glVertexPointer(3, GL_FLOAT, sizeof(GlyphVertex), at(offsetof(GlyphVertex, x), &vertices->x));
  glNormalPointer(GL_FLOAT, sizeof(GlyphVertex), at(offsetof(GlyphVertex, nx), &vertices->nx));
  glDrawRangeElements(GL_TRIANGLES, drawn.first, drawn.last, static_cast<GLsizei>(drawn.count),
                      GL_UNSIGNED_INT, at(0, drawn.client.data()));
  if (glx().glBindBufferARB) {
    glx().glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glx().glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  }
  glPopClientAttrib();
}

// The width is the widest line's advances plus positive tracking per gap between characters, times
// size; the height is the font's tallest glyph. The 'M' origin places the corner, and alignment 1
// shifts it left by half the width, 2 by all of it. Example: three lines at size 2 with leading
// 0.5 extend the box down by 5. Without a font or text the box is only finished.
void K3DTextObject::UpdateBounds() {
  if (!bounds.localValid()) bounds.finishLocal();
  if (font && !text.empty()) {
    float widest = 0;
    for (const char* line = text.c_str();;) {
      const char* end = std::strchr(line, '\n');
      const int length = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
      // An empty line has no gaps (rather than -1 of them).
      const float gaps = static_cast<float>(std::max(length - 1, 0));
      widest = std::max(widest, textWidth(*font, line, length) + std::max(tracking, 0.0f) * gaps);
      if (!end) break;
      line = end + 1;
    }
    const float w = widest * size;
    const float h = font->maxGlyphHeight * size;
    const GlyphMetricsFloat& m = font->metrics('M');
    Vec4 a{position.x - m.originX * size, position.y - (h - m.originY * size), position.z, 0};
    if (alignment == 1) a.x -= w / 2;
    if (alignment == 2) a.x -= w;
    const float down = lineCount < 2 ? 0.0f : (size + leading) * static_cast<float>(lineCount - 1);
    bounds.localMin = {a.x, a.y - down, a.z - extrusion, bounds.localMin.w};
    bounds.localMax = {a.x + w, a.y + h, a.z, bounds.localMax.w};
  }
  bounds.finishLocal();
}

// The box counts advances, not ink: a glyph that overhangs its advance (an
// italic, a swash) stays within one size of it across the line.
bool K3DTextObject::GrowDrawnBox(WorldBox& box) {
  // Nothing to add counts as success; a non-finite size returns false, as the object cannot tell
  // where it draws.
  if (!visible || text.empty() || !font) return true;
  UpdateBounds();
  const float margin = std::abs(size);
  if (!std::isfinite(margin)) return false;
  const Vec4 grow{margin, margin, 0, 0};  // the depth is exact: front at z, back at z - extrusion
  box.growByBox(bounds.localMin - grow, bounds.localMax + grow, transform.world);
  return true;
}

// The argument is ignored: bounds come from the local box and the world transform.
void K3DTextObject::UpdateWorldBounds(int32_t) {
  UpdateBounds();
  worldBoundsFromLocal(nullptr);
}

void K3DTextObject::setText(const std::string& value) {
  text = value;
  // Qualified because the member lineCount hides the free function.
  lineCount = quib::lineCount(text.c_str());
  UpdateWorldBounds(0);
}

void K3DTextObject::setSize(float value) {
  size = value;
  UpdateWorldBounds(0);
}

}  // namespace quib
