#version 110
// Depth of field, composite: per pixel the blur amount of the depth image
// (t1, red) picks between the sharp colour image (t0), the half-size (t2)
// and the quarter-size (t3) copies: 0 sharp, 0.5 half, 1 quarter.
uniform sampler2D t0;
uniform sampler2D t1;
uniform sampler2D t2;
uniform sampler2D t3;
varying vec2 uv;

void main() {
  float amount = clamp(texture2D(t1, uv).r, 0.0, 1.0);
  vec4 sharp = texture2D(t0, uv);
  vec4 halfSize = texture2D(t2, uv);
  vec4 quarter = texture2D(t3, uv);
  vec4 c = amount < 0.5 ? mix(sharp, halfSize, amount * 2.0) : mix(halfSize, quarter, amount * 2.0 - 1.0);
  gl_FragColor = vec4(c.rgb, sharp.a);
}
