// The steps of the Text generator that tests check on their own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "bitmap/bitmap.h"
#include "text/font_library.h"

namespace quib {

// Every character followed by letterSpace spaces (none when it is not
// positive); the result is cut at maxLength characters.
std::string spacedText(std::string_view text, int32_t letterSpace, size_t maxLength);

// Writes a W x W coverage surface (W = side x supersampling, supersampling
// 1, 2 or 4) into the bitmap as grey in all four channels, reducing with
// the 2 x 2 box filters.
void reduceCoverage(const CoverageImage& surface, int supersampling, Bitmap& out);

}  // namespace quib
