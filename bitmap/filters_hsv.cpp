/*
 * Converts colours between RGB and the hexcone HSV model; hsvToRgb reverses rgbToHsv by finding
 * which 60-degree sector the hue falls in.
 */
#include "bitmap/filters_hsv.h"

#include "bitmap/filters_common.h"

#include <algorithm>
#include <cmath>

namespace quib {

HSV rgbToHsv(float r, float g, float b) {
  const float largest = std::max(r, std::max(g, b));
  const float smallest = std::min(r, std::min(g, b));
  const float range = largest - smallest;
  HSV out;
  out.v = largest;
  // Black (largest 0) takes saturation 0, so nothing is divided by zero and the hue stays at its
  // default 0.
  out.s = largest != 0.0f ? range / largest : 0.0f;
  if (out.s == 0.0f) return out;  // grey: no hue
  float h;
  if (r == largest) {
    h = (g - b) / range;
  } else if (g == largest) {
    h = 2.0f + (b - r) / range;
  } else {
    h = 4.0f + (r - g) / range;
  }
  h *= 60.0f;
  // When red is largest and blue is above green, the offset is negative: r 1, g 0, b 0.5 gives h
  // -0.5, then -30, then 330.
  if (h < 0.0f) h += 360.0f;
  out.h = h;
  return out;
}

void hsvToRgb(const HSV& hsv, float rgb[3]) {
  const float scaled = hsv.h / 60.0f;
  const float sectorStart = floorFloat(scaled);
  // f is the position within the sector, 0 at its start; t rises with it and q falls.
  const float f = scaled - sectorStart;
  const float v = hsv.v;
  const float p = v * (1.0f - hsv.s);
  const float q = v * (1.0f - hsv.s * f);
  const float t = v * (1.0f - hsv.s * (1.0f - f));
  // Hues below 0 cannot come from the callers; NaN falls to the last sector.
  const int sector = sectorStart >= 0.0f && sectorStart < 5.0f ? static_cast<int>(sectorStart) : 5;
  float r, g, b;
  switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  rgb[0] = r;
  rgb[1] = g;
  rgb[2] = b;
}

}  // namespace quib
