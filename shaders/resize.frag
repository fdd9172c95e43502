#version 110
// Filtered shrinking: every target pixel is the average of the source
// texels it covers (2 x 2 at half size, 4 x 4 at quarter size), read with
// four bilinear taps, so fine detail averages out instead of aliasing.
// The source must be sampled linearly.
uniform sampler2D t0;
varying vec2 uv;

void main() {
  vec2 px = vec2(dFdx(uv.x), dFdy(uv.y)) * 0.25;
  vec4 c = texture2D(t0, uv + vec2(-px.x, -px.y)) + texture2D(t0, uv + vec2(px.x, -px.y)) +
           texture2D(t0, uv + vec2(-px.x, px.y)) + texture2D(t0, uv + vec2(px.x, px.y));
  gl_FragColor = c * 0.25;
}
