// A bitmap font as display lists, one per character code 32 .. 255, each
// drawing the glyph's coverage at the raster position and moving the
// raster position on by the glyph's advance.
#pragma once
#include <memory>
#include <string>

namespace quib {

class OverlayFont {
 public:
  // Builds the lists for face at the cell height (ascent + descent) in
  // pixels. Needs a current GL context; null (with a log line) on failure.
  static std::unique_ptr<OverlayFont> create(const std::string& face, bool bold, int cellHeight);
  ~OverlayFont();
  OverlayFont(const OverlayFont&) = delete;
  OverlayFont& operator=(const OverlayFont&) = delete;

  // The list of character code 32.
  int base() const { return base_; }

  static constexpr int kFirstCode = 32;
  static constexpr int kCodeCount = 224;

 private:
  explicit OverlayFont(unsigned base) : base_(static_cast<int>(base)) {}
  int base_ = 0;
};

}  // namespace quib
