// The font table and the byte encoding of texts.
#include "text/font_library.h"

namespace quib {

namespace {

constexpr const char* kFontTable[kFontTableSize] = {
    "Arial",   "Times New Roman", "Courier New",        "Impact",
    "Verdana", "Wingdings",       "Webdings",           "QTRTA_RG",
    "QTRType V2 Regular", "QTRType V2 Light", "Untitled",
};

// Windows-1252 differs from Latin-1 only in 0x80 .. 0x9F; the five unused
// bytes keep their own value.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

const char* fontTableName(int index) {
  if (index < 0 || index >= kFontTableSize) index = kFontTableSize - 1;
  return kFontTable[index];
}

uint32_t codePointOfByte(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kWindows1252High[byte - 0x80];
  return byte;
}

}  // namespace quib
