#include "mesh/text3d.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/draw_frustum.h"
#include "platform/gl.h"
#include "text/font3d.h"

namespace quib {

namespace {

const KMaterial& defaultMaterial() {
  static const KMaterial material;
  return material;
}

}  // namespace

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

void K3DTextObject::CopyTo(KBaseObject* destination, uint32_t mask) {
  uint32_t effective = 0;
  if (!beginCopy(destination, mask, effective)) return;
  copyBasePart(*destination, effective);
  auto& d = static_cast<K3DTextObject&>(*destination);
  d.font = font;
  d.shown_ = Shown{};  // a new font may sit where a freed one was: compile afresh
  d.text = text;
  d.position = position;
  d.size = size;
  d.tracking = tracking;
  d.leading = leading;
  d.alignment = alignment;
  d.extrusion = extrusion;
  d.lineCount = lineCount;
}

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
  drawCompiled();
  glPopMatrix();
  if (look) look->undo();
  return true;
}

K3DTextObject::Shown K3DTextObject::shownNow() const {
  return {font.get(), text, size, tracking, leading, alignment, position.x, position.y, position.z};
}

void K3DTextObject::drawCompiled() {
  if (!font || font->listBase <= 0) return;
  const float at[3] = {position.x, position.y, position.z};
  Shown now = shownNow();
  if (!list_ || !(shown_ == now)) {
    if (!list_.generate()) {  // no list to be had: glyph by glyph
      drawText(font.get(), text.c_str(), at, size, tracking, leading, alignment);
      return;
    }
    glNewList(list_.name(), GL_COMPILE);
    sendTextTriangles(font.get(), text.c_str(), at, size, tracking, leading, alignment);
    glEndList();
    shown_ = std::move(now);
  }
  glCallList(list_.name());
}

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

void K3DTextObject::UpdateWorldBounds(int32_t) {
  UpdateBounds();
  worldBoundsFromLocal(nullptr);
}

void K3DTextObject::setText(const std::string& value) {
  text = value;
  lineCount = quib::lineCount(text.c_str());
  UpdateWorldBounds(0);
}

void K3DTextObject::setSize(float value) {
  size = value;
  UpdateWorldBounds(0);
}

}  // namespace quib
