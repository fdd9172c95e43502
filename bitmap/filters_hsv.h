// The hexcone HSV model shared by Hue / Saturation and the Mixer's hue and
// saturation modes.
#pragma once

namespace quib {

struct HSV {
  float h = 0;  // degrees, 0 ... 360 from RGB
  float s = 0;  // (max - min) / max, 0 for black
  float v = 0;  // max
};

HSV rgbToHsv(float r, float g, float b);
// Sector floor(h / 60); sectors 5 and above use the last sector's formulas.
void hsvToRgb(const HSV& hsv, float rgb[3]);

}  // namespace quib
