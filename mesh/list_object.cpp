/*
 * Draws a scrolling list whose rows come from a multi-line text. setText records where each line
 * starts, and fieldsOf splits one line at '|'. visibleCells walks each enabled column over the
 * rows whose lines exist and places each field at the column position plus the row offset plus the
 * fractional scroll step. rowLook gives each field its colour and style, blending in hover and
 * selection through highlight. Render draws each cell under the object's world matrix, either as
 * 3D text with a per-style font loaded on first use, or by rendering the icon template with its
 * atlas index taken from the field.
 */
#include "mesh/list_object.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "material/kshader.h"
#include "mesh/draw_frustum.h"
#include "platform/gl.h"
#include "text/font3d.h"
#include "text/font_library.h"

namespace quib {

namespace {

float lerp(float a, float b, float w) { return a + (b - a) * w; }

// Rows are reachable only while the first line's number fits an int.
constexpr float kFarthestLine = 1e9f;

// Moves a row's look towards a highlight (hover or selection) at row
// position h: row floor(h) by 1 - the fraction, the next row by the
// fraction; the row nearest h takes the highlight's text style.
void highlight(KListObject::RowLook& look, const KListObject& list, int row, float h,
               const std::array<float, 4>& colour, int32_t type) {
  // Worked example: h = 2.3 gives n = 2 and g = 0.3, so row 2 moves 0.7 of the way towards the
  // highlight and row 3 moves 0.3 of the way; every other row keeps w = -1 and is left alone.
  const float n = std::floor(h);
  const float g = h - n;
  const float r = static_cast<float>(row);
  // Type 0 blends colour only; types 1..3 also blend size, tracking and leading towards
  // styles[type - 1].
  const bool styled = type >= 1 && type <= KListObject::kStyleCount;
  float w = -1;
  if (r == n) w = 1 - g;
  if (r == n + 1) w = g;
  if (w >= 0) {
    for (int i = 0; i < 3; ++i) look.color[i] = lerp(look.color[i], colour[i], w);
    if (styled) {
      const ListTextStyle& s = list.styles[type - 1];
      look.size = lerp(look.size, s.size, w);
      look.tracking = lerp(look.tracking, s.tracking, w);
      look.leading = lerp(look.leading, s.leading, w);
    }
  }
  // floor(h + 0.5) is always n or n + 1, so the style goes to the row with the larger weight; at h
  // = 2.3 that is row 2.
  if (styled && r == std::floor(h + 0.5f)) look.style = type - 1;
}

// The field is copied because strtol needs a terminated string; a field with no leading digits
// gives 0, and a value too large for int32 is clamped.
int32_t atlasIndexOf(std::string_view field) {
  const std::string digits(field);
  const long v = std::strtol(digits.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// A single material shared by every list that has none of its own; drawTextField restores its
// diffuse after each field.
KMaterial& listDefaultMaterial() {
  static KMaterial material;
  return material;
}

}  // namespace

KListObject::KListObject() {
  typeId = kTypeList;
  // Makes the local bounds valid from construction, since UpdateBounds only finishes them when
  // they are not yet valid.
  UpdateBounds();
}

// Worked example: "a|b\nc" gives lineStarts {0, 4} and lineCount 2, and a trailing newline adds an
// empty last line. Once 4096 starts are recorded, the rest of the text cannot be reached, because
// fieldsOf cuts each line at its newline.
void KListObject::setText(const std::string& value) {
  text = value;
  lineStarts[0] = 0;
  lineCount = 1;
  for (size_t i = 0; i < text.size() && lineCount < kMostLines; ++i) {
    if (text[i] == '\n') lineStarts[lineCount++] = static_cast<int32_t>(i + 1);
  }
}

// An out-of-range k gives no fields, while an empty line gives one empty field. For example,
// "a||b" gives "a", "", "b".
std::vector<std::string_view> KListObject::fieldsOf(int k) const {
  std::vector<std::string_view> fields;
  if (k < 0 || k >= lineCount) return fields;
  std::string_view line(text);
  line.remove_prefix(static_cast<size_t>(lineStarts[k]));
  line = line.substr(0, line.find('\n'));
  for (;;) {
    const size_t bar = line.find('|');
    fields.push_back(line.substr(0, bar));
    if (bar == std::string_view::npos) break;
    line.remove_prefix(bar + 1);
  }
  return fields;
}

void KListObject::setIconTemplate(KBaseObject& object) {
  // The existing template is reused when it has the same type; otherwise a fresh object of the
  // source's kind is made, so CopyTo always writes into a matching type.
  if (!iconTemplate || iconTemplate->typeId != object.typeId) iconTemplate = object.CreateObject();
  object.CopyTo(iconTemplate.get(), CopyAll);
}

void KListObject::CopyTo(KBaseObject* destination, uint32_t mask) {
  uint32_t effective = 0;
  // When beginCopy refuses, the destination is left untouched.
  if (!beginCopy(destination, mask, effective)) return;
  copyBasePart(*destination, effective);
  auto& d = static_cast<KListObject&>(*destination);
  // setText rebuilds lineStarts from the text rather than copying the whole array.
  d.setText(text);
  d.visibleElements = visibleElements;
  d.styles = styles;
  d.elements = elements;
  d.rowOffset = rowOffset;
  d.scrollVector = scrollVector;
  d.scrollPos = scrollPos;
  d.selectionColor = selectionColor;
  d.selectionPos = selectionPos;
  d.selectionType = selectionType;
  d.hoverColor = hoverColor;
  d.hoverPos = hoverPos;
  d.hoverType = hoverType;
  // The font pointers are shared, so both lists draw with the same loaded fonts.
  d.fonts = fonts;
  if (iconTemplate) {
    // The destination gets its own copy of the template, not a pointer to this one.
    d.setIconTemplate(*iconTemplate);
  } else {
    d.iconTemplate.reset();
  }
}

void KListObject::UpdateBounds() {
  if (!bounds.localValid()) bounds.finishLocal();
}

void KListObject::UpdateWorldBounds(int32_t) {
  UpdateBounds();
  // Lists have a single placement, so the instance argument is ignored.
  worldBoundsFromLocal(nullptr);
}

KListObject::RowLook KListObject::rowLook(const ListElement& element, int row) const {
  RowLook look;
  look.color = element.color;
  // Off and icon columns give a style outside 0..2, which leaves the default size, tracking and
  // leading in place.
  look.style = element.type - 1;
  if (look.style >= 0 && look.style < kStyleCount) {
    const ListTextStyle& s = styles[look.style];
    look.size = s.size;
    look.tracking = s.tracking;
    look.leading = s.leading;
  }
  // Highlight positions are measured from the first shown line. For example, scrollPos 10.4 with
  // selectionPos 12 gives h = 2, so row 2 takes the full selection.
  const float base = std::floor(scrollPos);
  highlight(look, *this, row, hoverPos - base, hoverColor, hoverType);
  // Selection is blended after hover, so it wins where both land on the same row.
  highlight(look, *this, row, selectionPos - base, selectionColor, selectionType);
  return look;
}

namespace {

// One text field with the row's colour as the material's diffuse while it
// is applied. Its textures are unbound after the field, so texture matrices
// pushed by the binding never pile up.
void drawTextField(KMaterial& material, bool skipMaterial, int32_t lightIndex,
                   const std::array<float, 4>& colour, const KFont3D* font,
                   std::string_view field, const float at[3], const KListObject::RowLook& look,
                   int32_t alignment) {
  if (!skipMaterial) {
    // The row colour is swapped in only while apply runs and is then put back, so the shared
    // material keeps its own diffuse for the next field.
    const Colour4 previous = material.diffuse;
    material.diffuse = colour;
    material.apply(lightIndex);
    material.diffuse = previous;
  }
  const std::string text(field);
  drawText(font, text.c_str(), at, look.size, look.tracking, look.leading, alignment);
  if (!skipMaterial) material.unbindTextures();
}

void drawIcon(KBaseObject& icon, std::string_view field, const std::array<float, 4>& colour,
              const Vec4& at, int32_t lightIndex, uint8_t skipMaterial, int32_t pass) {
  glPushMatrix();
  glTranslatef(at.x, at.y, at.z);
  const int32_t index = atlasIndexOf(field);
  if (icon.material) {
    // These writes change the shared template, so they must be repeated for every icon cell before
    // it renders.
    icon.material->diffuse = colour;
    if (KTexture* t = icon.material->textures[0]) t->atlasIndex = index;
  } else if (icon.shader) {
    if (KTexture* t = icon.shader->textures[0]) t->atlasIndex = index;
  }
  ViewFrustum everything;  // disabled: contains everything
  icon.Render(&everything, lightIndex, skipMaterial, pass);
  glPopMatrix();
}

}  // namespace

std::vector<KListObject::Cell> KListObject::visibleCells() const {
  std::vector<Cell> cells;
  const float base = std::floor(scrollPos);
  // This rejects NaN and scroll positions whose first line index would not fit an int.
  if (!(base > -kFarthestLine && base < kFarthestLine)) return cells;
  const float f = scrollPos - base;
  const Vec4 scrollStep{scrollVector.x * rowOffset.x, scrollVector.y * rowOffset.y,
                        scrollVector.z * rowOffset.z, 0};
  for (int e = 0; e < kElementCount; ++e) {
    const ListElement& element = elements[e];
    if (element.type == kElementOff) continue;
    // Only rows that show a line: a huge row count costs nothing.
    const int first = static_cast<int>(base);
    const int from = std::max(0, -first);
    const int to = static_cast<int>(std::min<int64_t>(visibleElements, int64_t{lineCount} - first));
    for (int r = from; r < to; ++r) {
      const int k = first + r;
      const std::vector<std::string_view> fields = fieldsOf(k);
      if (e >= static_cast<int>(fields.size())) continue;
      // scrollStep times the fraction f moves every row smoothly between whole scroll positions.
      const Vec4 at = element.position + rowOffset * static_cast<float>(r) + scrollStep * f;
      cells.push_back({e, r, k, fields[e], at, rowLook(element, r)});
    }
  }
  return cells;
}

bool KListObject::Render(ViewFrustum*, int32_t lightIndex, uint8_t skipMaterial, int32_t pass) {
  if (!visible) return false;
  if (showBounds) DrawBounds(&bounds, 0);
  float world[16];
  transform.world.toGL(world);
  glPushMatrix();
  glMultMatrixf(world);
  KMaterial& material = this->material ? *this->material.get() : listDefaultMaterial();
  for (const Cell& cell : visibleCells()) {
    const int32_t type = elements[cell.element].type;
    const int style = cell.look.style;
    // The font, size and alignment follow the row's blended style, so a highlighted row can be
    // drawn in the highlight's style.
    if (type >= 1 && type <= kStyleCount && style >= 0 && style < kStyleCount) {
      const ListTextStyle& s = styles[style];
      std::shared_ptr<KFont3D>& font = fonts[style];
      if (!font) {
        // Each style's font is looked up once and then cached, and the font index is clamped into
        // the table.
        font = acquireFont(fontTableName(std::clamp(s.font, 0, kFontTableSize - 1)), s.style & 1,
                           s.style & 2, s.deviation, s.extrusion);
      }
      const float p[3] = {cell.position.x, cell.position.y, cell.position.z};
      drawTextField(material, skipMaterial, lightIndex, cell.look.color, font.get(), cell.field, p,
                    cell.look, s.alignment);
    } else if (type == kElementIcon && iconTemplate) {
      drawIcon(*iconTemplate, cell.field, cell.look.color, cell.position, lightIndex, skipMaterial,
               pass);
    }
  }
  glPopMatrix();
  // Restored once after all cells, not once per field.
  if (!skipMaterial) material.restore();
  return true;
}

}  // namespace quib
