#version 110
// Unsharp mask: the image plus Intensity times its difference from a blur
// of radius Sharpness pixels. param = (Sharpness, Intensity, -).
uniform sampler2D t0;
uniform vec4 param;
varying vec2 uv;

void main() {
  // Four bilinear taps half a step off each diagonal: the 3 x 3 binomial
  // blur (1 2 1 by 1 2 1, / 16) at one step apart.
  vec2 px = vec2(dFdx(uv.x), dFdy(uv.y)) * max(param.x, 0.0) * 0.5;
  vec4 c = texture2D(t0, uv);
  vec4 blur = (texture2D(t0, uv + px) + texture2D(t0, uv - px) +
               texture2D(t0, uv + vec2(px.x, -px.y)) + texture2D(t0, uv + vec2(-px.x, px.y))) *
              0.25;
  vec3 rgb = c.rgb + (c.rgb - blur.rgb) * param.y;
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
