#version 110
// Depth of field, shrinking passes: each target pixel averages four
// bilinear taps a target pixel apart, a soft half-size (param2.x = 0, from
// the colour image) or quarter-size (param2.x = 1, from the half-size
// image) copy. param = (1, 0, 1, 0); param2.yz is the source size.
uniform sampler2D t0;
varying vec2 uv;

void main() {
  vec2 px = vec2(dFdx(uv.x), dFdy(uv.y)) * 0.5;
  vec4 c = texture2D(t0, uv + vec2(-px.x, -px.y)) + texture2D(t0, uv + vec2(px.x, -px.y)) +
           texture2D(t0, uv + vec2(-px.x, px.y)) + texture2D(t0, uv + vec2(px.x, px.y));
  gl_FragColor = c * 0.25;
}
