#version 110
// Posterisation to Value levels per channel (at least 2): 0 and 1 stay,
// the levels are evenly spaced. param = (Value, -, -).
uniform sampler2D t0;
uniform vec4 param;
varying vec2 uv;

void main() {
  vec4 c = texture2D(t0, uv);
  float levels = max(floor(param.x), 2.0);
  vec3 rgb = min(floor(c.rgb * levels), levels - 1.0) / (levels - 1.0);
  gl_FragColor = vec4(rgb, c.a);
}
