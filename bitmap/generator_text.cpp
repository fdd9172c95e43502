// Text: white text on black, rasterised at up to four times the side per
// axis and reduced with box filters, because hard-edged rasterising alone
// gives only coarse antialiasing.
#include "bitmap/generator_text.h"

#include <algorithm>
#include <memory>

#include "bitmap/generator_common.h"
#include "bitmap/generators.h"
#include "engine/log.h"

namespace quib {

namespace {

// Bounds that keep a script- or document-set value from asking for
// gigabytes: the supersampled surface side, the glyph height and the
// spaced string's length.
constexpr int64_t kLargestSurface = 16384;
// This caps only the height passed to setCharacterHeight; glyphHeight itself is kept, so the
// positive check in drawInto still sees the uncapped value.
constexpr int64_t kLargestGlyphHeight = 8192;
constexpr size_t kLongestText = size_t{1} << 20;

// Sizes and positions here are in surface pixels, already multiplied by the supersampling factor.
struct TextParams {
  int supersampling = 1;
  int64_t surfaceSide = 0;
  int64_t glyphHeight = 0;
  bool bold = false, italic = false, antialiased = false;
  int64_t left = 0, top = 0;
  TextAlign align = TextAlign::Left;
  int32_t letterSpace = 0;
  int32_t font = 0;
};

// AASampling 0, 1 and 2 give 1, 2 and 4 samples per axis; 3 and above clamp to 4, and negative
// values to 1.
int supersamplingOf(int32_t aaSampling) { return 1 << std::clamp(aaSampling, 0, 2); }

TextParams paramsFrom(const ExecutionContext& c, const Bitmap& out) {
  using namespace slots::Text;
  TextParams p;
  const float scale = referenceScale(out);
  p.supersampling = supersamplingOf(c.intAt(kAASampling));
  // Halves the factor until the surface fits: side 8192 at factor 4 would be 32768, so it drops to
  // factor 2 and 16384.
  while (p.supersampling > 1 && static_cast<int64_t>(out.side) * p.supersampling > kLargestSurface) {
    p.supersampling /= 2;
  }
  p.surfaceSide = static_cast<int64_t>(out.side) * p.supersampling;
  p.glyphHeight = authoredPixels(c.uintAt(kFontSize), scale) * p.supersampling;
  p.letterSpace = c.intAt(kLetterSpace);
  p.bold = (c.uintAt(kStyle) & 1u) != 0;
  p.italic = (c.uintAt(kStyle) & 2u) != 0;
  // Any Format value maps to one of the three alignments by taking it modulo 3.
  p.align = static_cast<TextAlign>(c.uintAt(kFormat) % 3u);
  p.font = c.intAt(kFont);
  // Value 3 turns on the rasteriser's own antialiasing as well as giving four-fold supersampling.
  p.antialiased = c.intAt(kAASampling) == 3;
  const float ss = static_cast<float>(p.supersampling);
  // The position is truncated once after scaling, unlike glyphHeight, which is truncated before it
  // is multiplied.
  p.left = static_cast<int64_t>(static_cast<float>(c.uintAt(kPosX)) / scale * ss);
  p.top = static_cast<int64_t>(static_cast<float>(c.uintAt(kPosY)) / scale * ss);
  return p;
}

// The text block's characters up to its first NUL.
std::string_view blockText(const std::string& block) {
  // Without a NUL, find returns npos, and min then keeps the whole string.
  return std::string_view(block.data(), std::min(block.size(), block.find('\0')));
}

bool drawInto(CoverageImage& surface, const TextParams& p, std::string_view text) {
  if (p.glyphHeight <= 0) return false;
  std::unique_ptr<FontFace> face = FontFace::open(fontTableName(p.font), p.bold, p.italic);
  if (!face) return false;
  if (!face->setCharacterHeight(static_cast<int>(std::min(p.glyphHeight, kLargestGlyphHeight)))) {
    log("Text: cannot set a character height of %lld pixels", static_cast<long long>(p.glyphHeight));
    return false;
  }
  TextBox box;
  // Left and top are held within the surface, and the right edge is the surface's, so word
  // wrapping breaks at its width.
  box.left = static_cast<int>(std::min(p.left, p.surfaceSide));
  box.top = static_cast<int>(std::min(p.top, p.surfaceSide));
  box.right = static_cast<int>(p.surfaceSide);
  box.align = p.align;
  box.wordWrap = true;
  box.antialiased = p.antialiased;
  drawText(*face, text, box, surface);
  return true;
}

}  // namespace

std::string spacedText(std::string_view text, int32_t letterSpace, size_t maxLength) {
  const size_t spaces = letterSpace > 0 ? static_cast<size_t>(letterSpace) : 0;
  std::string spaced;
  // The reservation is capped at maxLength, so a large letterSpace cannot reserve more than is
  // ever kept.
  spaced.reserve(std::min(maxLength, text.size() * (spaces + 1)));
  for (char ch : text) {
    // The space run is cut to what remains, so the result never exceeds maxLength.
    if (spaced.size() >= maxLength) break;
    spaced.push_back(ch);
    spaced.append(std::min(spaces, maxLength - spaced.size()), ' ');
  }
  return spaced;
}

void reduceCoverage(const CoverageImage& surface, int supersampling, Bitmap& out) {
  const int n = out.side;
  // With factor 1, each coverage byte becomes grey byte / 255.
  if (supersampling == 1) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) writeGrey(out.pixel(x, y), static_cast<float>(surface.at(x, y)) / 255.0f);
    return;
  }
  const CoverageImage* source = &surface;
  CoverageImage halved;
  // Factor 4 is reduced in two 2 x 2 passes; the first truncates to bytes, so a block summing to 3
  // becomes 0 there.
  if (supersampling == 4) {
    // First to a 2N x 2N byte image, each 2 x 2 block averaged and truncated.
    halved = CoverageImage(2 * n, 2 * n);
    for (int y = 0; y < 2 * n; ++y) {
      for (int x = 0; x < 2 * n; ++x) {
        const int sum = surface.at(2 * x, 2 * y) + surface.at(2 * x + 1, 2 * y) +
                        surface.at(2 * x, 2 * y + 1) + surface.at(2 * x + 1, 2 * y + 1);
        halved.pixels[static_cast<size_t>(y) * halved.width + x] =
            static_cast<uint8_t>(static_cast<float>(sum) * 0.25f);
      }
    }
    source = &halved;
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int sum = source->at(2 * x, 2 * y) + source->at(2 * x + 1, 2 * y) +
                      source->at(2 * x, 2 * y + 1) + source->at(2 * x + 1, 2 * y + 1);
      // Averages a 2 x 2 block: bytes 255, 255, 0 and 0 give 510 / 255 / 4 = 0.5.
      writeGrey(out.pixel(x, y), static_cast<float>(sum) * (1.0f / 255.0f) * 0.25f);
    }
  }
}

void executeText(ExecutionContext& c) {
  Bitmap* out = beginGenerator(c, slots::Text::kSize);
  if (!out) return;
  // Without a text block there is nothing to draw: transparent black.
  if (!c.text) {
    out->clear();
    return;
  }
  const TextParams p = paramsFrom(c, *out);
  const std::string text = spacedText(blockText(*c.text), p.letterSpace, kLongestText);
  CoverageImage surface(static_cast<int>(p.surfaceSide), static_cast<int>(p.surfaceSide));
  // The result of drawInto is ignored: with no font face or no glyph height, the surface is still
  // reduced as it stands.
  if (!text.empty()) drawInto(surface, p, text);
  reduceCoverage(surface, p.supersampling, *out);
}

}  // namespace quib
