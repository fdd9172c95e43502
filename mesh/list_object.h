// The scrolling list: a window of rows of a multi-line text, each row split
// at '|' into up to five columns drawn as 3D text in one of three styles or
// as an icon picked from a texture atlas. Hover and selection rows blend
// colour and style towards their settings as their positions move.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mesh/base_object.h"

namespace quib {

class KFont3D;

struct ListTextStyle {
  float size = 16;
  float tracking = 16;
  float leading = 16;
  int32_t style = 16;  // bit 0 bold, bit 1 italic
  int32_t alignment = 0;
  int32_t font = 0;  // index into the font table
  float extrusion = 0;
  float deviation = 7;
};

enum ListElementType : int32_t { kElementOff = 0, kElementIcon = 4 };  // 1..3: text in style 1..3

struct ListElement {
  Vec4 position;
  std::array<float, 4> color{};  // RGBA
  int32_t type = kElementOff;
};

class KListObject : public KBaseObject {
 public:
  static constexpr int kStyleCount = 3;
  static constexpr int kElementCount = 5;
  static constexpr int kMostLines = 4096;

  int32_t visibleElements = 0;
  std::array<ListTextStyle, kStyleCount> styles{};
  std::array<ListElement, kElementCount> elements{};
  Vec4 rowOffset;
  Vec4 scrollVector;  // each axis -1, 0 or +1
  float scrollPos = 0;
  std::array<float, 4> selectionColor{1, 1, 1, 1};
  float selectionPos = 0;
  int32_t selectionType = 1;  // 0 none, 1..3 the selected row's text style
  std::array<float, 4> hoverColor{1, 1, 1, 1};
  float hoverPos = 0;
  int32_t hoverType = 1;
  std::string text;
  std::array<int32_t, kMostLines> lineStarts{};
  int32_t lineCount = 0;
  std::array<std::shared_ptr<KFont3D>, kStyleCount> fonts;  // built on first use
  std::unique_ptr<KBaseObject> iconTemplate;

  KListObject();

  std::unique_ptr<KBaseObject> CreateObject() const override {
    return std::make_unique<KListObject>();
  }
  bool CheckConsistencyQuick() override { return true; }
  bool CheckConsistency() override { return true; }
  int32_t VertexCount() const override { return 0; }
  int32_t FaceCount() const override { return 0; }
  void CopyTo(KBaseObject* destination, uint32_t mask) override;
  // Drawn in every pass; the frustum is not used.
  bool Render(ViewFrustum* frustum, int32_t lightIndex, uint8_t skipMaterial,
              int32_t pass) override;
  void UpdateBounds() override;
  void UpdateWorldBounds(int32_t instance) override;

  // Stores the text and finds the start of each line (at most 4096).
  void setText(const std::string& value);
  // The template becomes a full copy of the object.
  void setIconTemplate(KBaseObject& object);
  // The fields of line k (0 .. lineCount - 1), split at '|'; an empty field
  // keeps its place.
  std::vector<std::string_view> fieldsOf(int k) const;

  // What a row is drawn with once hover and selection are blended in.
  struct RowLook {
    std::array<float, 4> color{};
    int32_t style = -1;  // 0..2, or outside for none
    float size = 1, tracking = 0, leading = 0;
  };
  RowLook rowLook(const ListElement& element, int row) const;

  // One field as Render draws it: column e of line `line` shown in row
  // `row` at `position`.
  struct Cell {
    int element = 0;
    int row = 0;
    int line = 0;
    std::string_view field;
    Vec4 position;
    RowLook look;
  };
  // Every field in drawing order: columns, then rows; rows beyond the text
  // and columns beyond a line's fields are left out.
  std::vector<Cell> visibleCells() const;
};

}  // namespace quib
