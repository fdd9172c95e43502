#version 110
// Fractal lattice noise, the same sum as the bitmap Perlin generator on its
// 512-pixel tile (seed 0): one octave per power of two of the lattice
// spacing, bicubic interpolation of the process-wide noise table, shaped by
// Func, octave j weighted by ampStep^j. The tile repeats; the view shows
// the part at (PosX, PosY) + (u x ScaleX x aspect, (1 - v) x ScaleY), in
// tiles, counted from the tile's top-left like the bitmap's rows.
// param = (PosX, PosY, ScaleX x aspect, ScaleY),
// param2 = (Octave, AmpScale / 256, Func); range = (minimum, 1 / extent)
// of the tile's sum, so that the image spans 0 .. 1 as the bitmap does.
// t0: the noise table, 512 x 512 texels of 16-bit values in red (high
// byte) and green (low byte), value = q / 65535 x 2 - 1.
uniform sampler2D t0;
uniform vec4 param;
uniform vec4 param2;
uniform vec2 range;
varying vec2 uv;

float tableValue(float i) {
  vec2 texel = vec2(mod(i, 512.0), floor(i / 512.0));
  vec4 t = texture2D(t0, (texel + 0.5) / 512.0);
  return (floor(t.r * 255.0 + 0.5) * 256.0 + floor(t.g * 255.0 + 0.5)) / 65535.0 * 2.0 - 1.0;
}

float cubic(float y0, float y1, float y2, float y3, float t) {
  float a0 = y3 - y2 - y0 + y1;
  float a1 = y0 - y1 - a0;
  float a2 = y2 - y0;
  return ((a0 * t + a1) * t + a2) * t + y1;
}

float shaped(float v, float func, float sineScale) {
  if (func <= 0.0) return v;
  if (func < 1.5) return abs(v);
  if (func < 2.5) return v * v;
  if (func < 3.5) {
    float w = v * sineScale;
    float w2 = w * w, w4 = w2 * w2, w6 = w4 * w2, w8 = w6 * w2, w10 = w8 * w2;
    return w * (1.0 - w2 / 6.0 + 0.0083333319 * w4 - 0.000198409 * w6 + 0.0000027526 * w8 -
                0.0000000239 * w10);
  }
  if (func < 4.5) return 1.0 - 2.0 * abs(v);
  return sqrt(abs(v));
}

void main() {
  float x = mod((uv.x * param.z + param.x) * 512.0 - 0.5, 512.0);
  float y = mod(((1.0 - uv.y) * param.w + param.y) * 512.0 - 0.5, 512.0);
  float ampStep = param2.y * 8.0;
  float sineScale = sqrt(ampStep) * 3.14159265;
  float func = floor(param2.z + 0.5);
  float amplitude = 1.0;
  float sum = 0.0;
  for (int j = 0; j < 9; ++j) {
    if (j > 0 && float(j) > param2.x) break;
    float size = pow(2.0, float(j));
    float cells = 512.0 / size;
    float cx = floor(x / size), cy = floor(y / size);
    float s = (x - cx * size) / size, t = (y - cy * size) / size;
    float column[4];
    for (int m = 0; m < 4; ++m) {
      float col = mod(cx + float(m) - 1.0, cells);
      float v[4];
      for (int k = 0; k < 4; ++k) v[k] = tableValue(mod(cy + float(k) - 1.0, cells) * cells + col);
      column[m] = cubic(v[0], v[1], v[2], v[3], t);
    }
    sum += amplitude * shaped(cubic(column[0], column[1], column[2], column[3], s), func, sineScale);
    amplitude *= ampStep;
  }
  float grey = (sum - range.x) * range.y;
  gl_FragColor = vec4(grey);
}
