// "3DText" and "List": each execution replaces the output with one new
// object; fonts come from the shared cache, so rebuilding is cheap.
#include "mesh/text_operators.h"

#include <algorithm>
#include <cmath>

#include "engine/catalog.h"
#include "engine/context.h"
#include "material/kmaterial.h"
#include "mesh/list_object.h"
#include "mesh/object_list.h"
#include "mesh/text3d.h"
#include "text/font_library.h"

namespace quib {

namespace {

using namespace slots;

// Upper bound for the Tesselation value: at 250 the deviation is 1 / (62500 + 0.01), about 1.6e-5,
// and higher values give no finer outline.
constexpr int kLargestTesselation = 250;

// The font index is kept inside the table: negative values pick entry 0.
const char* faceOf(int32_t font) { return fontTableName(std::clamp(font, 0, kFontTableSize - 1)); }

// The w component is always 0, so positions and offsets read from vector slots keep w at zero.
Vec4 vec4(const Vec3& v) { return {v.x, v.y, v.z, 0}; }

std::array<float, 4> colourAt(const ExecutionContext& c, int slot) {
  return colourFromARGB(c.colourAt(slot));
}

// Normalised, then each non-zero component replaced by its sign; a zero
// vector becomes (1, 0, 0).
Vec4 scrollDirection(const Vec3& v) {
  // Only the signs survive, so the result is not unit length off an axis: (3, -4, 0) normalises to
  // (0.6, -0.8, 0) and returns (1, -1, 0).
  const Vec4 n = normalize(vec4(v));
  auto sign = [](float x) { return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f; };
  return {sign(n.x), sign(n.y), sign(n.z), 0};
}

// Clearing before appending leaves the output holding only the new object; with no output list the
// object is destroyed here on return.
void replaceOutput(ExecutionContext& context, std::unique_ptr<KBaseObject> object) {
  ObjectList* list = outputObjectList(context);
  if (!list) return;
  list->clear();
  list->append(std::move(object));
}

// n counts from 0, so style 0 reads slots 2 to 9. Font size is stored at ten times the size the
// object uses, as in 3DText: a slot value of 120 gives size 12.
ListTextStyle styleFrom(const ExecutionContext& c, int n) {
  ListTextStyle s;
  s.size = c.floatAt(List::styleSlot(n, List::kFontSize)) / 10.0f;
  s.tracking = c.floatAt(List::styleSlot(n, List::kTracking));
  s.leading = c.floatAt(List::styleSlot(n, List::kLeading));
  s.style = c.intAt(List::styleSlot(n, List::kStyle));
  s.alignment = c.intAt(List::styleSlot(n, List::kAlignment));
  s.font = c.intAt(List::styleSlot(n, List::kFont));
  s.extrusion = c.floatAt(List::styleSlot(n, List::kExtrusion));
  s.deviation = deviationOfTesselation(c.floatAt(List::styleSlot(n, List::kTesselation)));
  return s;
}

}  // namespace

// Examples: t = 10 gives 1 / 100.01, about 0.01; t = 0, a negative value or NaN gives 1 / 0.01 =
// 100, the coarsest outline.
float deviationOfTesselation(float tesselation) {
  float t = tesselation > 0 ? tesselation : 0;  // NaN too
  if (t > kLargestTesselation) t = kLargestTesselation;
  return 1.0f / (t * t + 0.01f);
}

// The output list is checked first because the constructor below fetches a font from the cache,
// which would be wasted work with nowhere to put the object. Style bit 0 asks for bold and bit 1
// for italic.
void execute3DText(ExecutionContext& c) {
  if (!outputObjectList(c)) return;
  const int32_t style = c.intAt(Text3D::kStyle);
  auto text = std::make_unique<K3DTextObject>(faceOf(c.intAt(Text3D::kFont)), style & 1,
                                              style & 2,
                                              deviationOfTesselation(c.floatAt(Text3D::kTesselation)),
                                              c.floatAt(Text3D::kExtrusion));
  text->alignment = c.intAt(Text3D::kAlignment);
  text->leading = c.floatAt(Text3D::kLeading);
  text->tracking = c.floatAt(Text3D::kTracking);
  text->position = vec4(c.vectorAt(Text3D::kPosition));
  text->setText(c.textParam());
  text->setSize(c.floatAt(Text3D::kFontSize) / 10.0f);
  replaceOutput(c, std::move(text));
}

// Styles and elements are read by 0-based index from the slot layout in the header. The icon
// template is copied from the first object of the first input list, and only when that list exists
// and is not empty.
void executeList(ExecutionContext& c) {
  if (!outputObjectList(c)) return;
  auto list = std::make_unique<KListObject>();
  list->visibleElements = c.intAt(List::kVisibleElements);
  for (int n = 0; n < KListObject::kStyleCount; ++n) list->styles[n] = styleFrom(c, n);
  for (int e = 0; e < KListObject::kElementCount; ++e) {
    ListElement& element = list->elements[e];
    element.position = vec4(c.vectorAt(List::elementSlot(e, List::kElementPos)));
    element.type = c.intAt(List::elementSlot(e, List::kElementType));
    element.color = colourAt(c, List::elementSlot(e, List::kElementColor));
  }
  list->rowOffset = vec4(c.vectorAt(List::kOffset));
  list->scrollPos = c.floatAt(List::kScrollPos);
  list->scrollVector = scrollDirection(c.vectorAt(List::kScrollVector));
  list->selectionColor = colourAt(c, List::kSelectionColor);
  list->selectionPos = c.floatAt(List::kSelectionPos);
  list->selectionType = c.intAt(List::kSelectionType);
  list->hoverColor = colourAt(c, List::kHoverColor);
  list->hoverPos = c.floatAt(List::kHoverPos);
  list->hoverType = c.intAt(List::kHoverType);
  list->setText(c.textParam());
  if (objectListInputCount(c) > 0) {
    ObjectList* icons = inputObjectList(c, 0);
    if (icons && icons->count() > 0) list->setIconTemplate(*icons->at(0));
  }
  replaceOutput(c, std::move(list));
}

namespace {

// Each name here must be in the catalog; bindOperators is handed the family name used in its log
// line when one is not.
constexpr OperatorBinding kTextObjectOperators[] = {
    {"3DText", execute3DText},
    {"List", executeList},
};

// n is the 1-based suffix of the slot name and n - 1 the style index: QUIB_LIST_STYLE(2) gives
// "FontSize2" at styleSlot(1, kFontSize) = 2 + 8 + 0 = 10.
#define QUIB_LIST_STYLE(n)                                                   \
  {"List", "FontSize" #n, List::styleSlot(n - 1, List::kFontSize)},          \
      {"List", "Tracking" #n, List::styleSlot(n - 1, List::kTracking)},      \
      {"List", "Leading" #n, List::styleSlot(n - 1, List::kLeading)},        \
      {"List", "Style" #n, List::styleSlot(n - 1, List::kStyle)},            \
      {"List", "Alignment" #n, List::styleSlot(n - 1, List::kAlignment)},    \
      {"List", "Font" #n, List::styleSlot(n - 1, List::kFont)},              \
      {"List", "Extrusion" #n, List::styleSlot(n - 1, List::kExtrusion)},    \
      {"List", "Tesselation" #n, List::styleSlot(n - 1, List::kTesselation)}
// QUIB_LIST_ELEMENT(3) gives "Element3Color" at elementSlot(2, kElementColor) = 26 + 10 + 4 = 40.
#define QUIB_LIST_ELEMENT(n)                                                   \
  {"List", "Element" #n "Pos", List::elementSlot(n - 1, List::kElementPos)},   \
      {"List", "Element" #n "Type", List::elementSlot(n - 1, List::kElementType)}, \
      {"List", "Element" #n "Color", List::elementSlot(n - 1, List::kElementColor)}

// Slot numbers skip two after each slot read as a vector (Position at 7 then Extrusion at 10,
// Offset at 51 then ScrollPos at 54), the same spacing as the element Pos slots.
constexpr NamedSlot kTextObjectSlots[] = {
    {"3DText", "FontSize", Text3D::kFontSize},
    {"3DText", "Text", Text3D::kText},
    {"3DText", "Tracking", Text3D::kTracking},
    {"3DText", "Leading", Text3D::kLeading},
    {"3DText", "Style", Text3D::kStyle},
    {"3DText", "Alignment", Text3D::kAlignment},
    {"3DText", "Font", Text3D::kFont},
    {"3DText", "Position", Text3D::kPosition},
    {"3DText", "Extrusion", Text3D::kExtrusion},
    {"3DText", "Tesselation", Text3D::kTesselation},
    {"List", "VisibleElements", List::kVisibleElements},
    {"List", "Text", List::kText},
    QUIB_LIST_STYLE(1),
    QUIB_LIST_STYLE(2),
    QUIB_LIST_STYLE(3),
    QUIB_LIST_ELEMENT(1),
    QUIB_LIST_ELEMENT(2),
    QUIB_LIST_ELEMENT(3),
    QUIB_LIST_ELEMENT(4),
    QUIB_LIST_ELEMENT(5),
    {"List", "Offset", List::kOffset},
    {"List", "ScrollPos", List::kScrollPos},
    {"List", "ScrollVector", List::kScrollVector},
    {"List", "SelectionColor", List::kSelectionColor},
    {"List", "SelectionPos", List::kSelectionPos},
    {"List", "SelectionType", List::kSelectionType},
    {"List", "HoverColor", List::kHoverColor},
    {"List", "HoverPos", List::kHoverPos},
    {"List", "HoverType", List::kHoverType},
};

#undef QUIB_LIST_STYLE
#undef QUIB_LIST_ELEMENT

}  // namespace

// Returns what bindOperators returns for the two bindings above.
bool registerTextObjectOperators(OperatorRegistry& registry) {
  return bindOperators(registry, kTextObjectOperators, "Text object");
}

// The whole table is handed back, the 3DText and List entries together.
SlotNames textObjectSlotNames() { return kTextObjectSlots; }

}  // namespace quib
