#version 110
// Displacement by a second image, as the bitmap Displacement does: each
// pixel reads the image shifted by (grey - centre) x Shift x 0.25 pixels
// of a 512-pixel image, grey = (r + g + b) x 0.3333 of the map, wrapping
// at the edges. Mix blends the map itself over the result.
// param = (ShiftX, ShiftY, Mix), param2 = (-centre x, -centre y, -):
// OffsetX 0 gives -0.5, the bitmap operator's centre.
uniform sampler2D t0;
uniform sampler2D t1;
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;

void main() {
  vec4 m = texture2D(t1, uv);
  float grey = (m.r + m.g + m.b) * 0.3333;
  vec2 shift = (vec2(grey) + param2.xy) * param.xy * (0.25 / 512.0);
  vec4 c = texture2D(t0, fract(uv + shift));
  gl_FragColor = mix(c, m, clamp(param.z, 0.0, 1.0));
}
