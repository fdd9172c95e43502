#version 110
// One pass of the shrinking blur chain: a five-tap binomial blur across
// (param2.x = 0) or down (param2.x = 1) the image, taps b pixels apart.
// Pass across: param = (b, 0, 1, threshold); a threshold above 0 keeps
// only what is brighter (the glow's source). Pass down: param = (b,
// brightness step, contrast step, 0), applied once per iteration.
uniform sampler2D t0;
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;

void main() {
  vec2 pixel = param2.x < 0.5 ? vec2(dFdx(uv.x), 0.0) : vec2(0.0, dFdy(uv.y));
  vec2 step = pixel * clamp(param.x, 0.0, 1.0) * 1.5;
  vec4 c = texture2D(t0, uv) * 0.375;
  c += (texture2D(t0, uv - step) + texture2D(t0, uv + step)) * 0.25;
  c += (texture2D(t0, uv - 2.0 * step) + texture2D(t0, uv + 2.0 * step)) * 0.0625;
  if (param.w > 0.0) c.rgb = max(c.rgb - param.w, 0.0) / max(1.0 - param.w, 0.0001);
  c.rgb = (c.rgb - 0.5) * param.z + 0.5 + param.y;
  gl_FragColor = clamp(c, 0.0, 1.0);
}
