// The text family: "3DText" and "List", the operators whose objects are
// drawn with outline fonts.
#pragma once
#include "engine/named_slot.h"

namespace quib {

class OperatorRegistry;
struct ExecutionContext;

namespace slots {
namespace Text3D {
inline constexpr int kFontSize = 0;
inline constexpr int kText = 1;
inline constexpr int kTracking = 2;
inline constexpr int kLeading = 3;
inline constexpr int kStyle = 4;
inline constexpr int kAlignment = 5;
inline constexpr int kFont = 6;
inline constexpr int kPosition = 7;
inline constexpr int kExtrusion = 10;
inline constexpr int kTesselation = 11;
}  // namespace Text3D

namespace List {
inline constexpr int kVisibleElements = 0;
inline constexpr int kText = 1;
// Style n (0..2): eight slots from kStyleFirst + 8 n, in this order.
inline constexpr int kStyleFirst = 2;
inline constexpr int kStyleSlots = 8;
enum StyleSlot { kFontSize, kTracking, kLeading, kStyle, kAlignment, kFont, kExtrusion, kTesselation };
constexpr int styleSlot(int n, StyleSlot s) { return kStyleFirst + kStyleSlots * n + s; }
// Element e (0..4): five slots from kElementFirst + 5 e.
inline constexpr int kElementFirst = 26;
inline constexpr int kElementSlots = 5;
enum ElementSlot { kElementPos = 0, kElementType = 3, kElementColor = 4 };
constexpr int elementSlot(int e, ElementSlot s) { return kElementFirst + kElementSlots * e + s; }
inline constexpr int kOffset = 51;
inline constexpr int kScrollPos = 54;
inline constexpr int kScrollVector = 55;
inline constexpr int kSelectionColor = 58;
inline constexpr int kSelectionPos = 59;
inline constexpr int kSelectionType = 60;
inline constexpr int kHoverColor = 61;
inline constexpr int kHoverPos = 62;
inline constexpr int kHoverType = 63;
}  // namespace List
}  // namespace slots

void execute3DText(ExecutionContext& context);
void executeList(ExecutionContext& context);

// The deviation a Tesselation value asks for: 1 / (t^2 + 0.01), t limited
// to 0..250.
float deviationOfTesselation(float tesselation);

// False (with a log line) when a name is not in the catalog.
bool registerTextObjectOperators(OperatorRegistry& registry);
SlotNames textObjectSlotNames();

}  // namespace quib
