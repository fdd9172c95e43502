#version 110
// Unsharp mask: the image plus Intensity times its difference from a blur
// of radius Sharpness pixels. param = (Sharpness, Intensity, -).
uniform sampler2D t0;
uniform vec4 param;
varying vec2 uv;

void main() {
  vec2 px = vec2(dFdx(uv.x), dFdy(uv.y)) * max(param.x, 0.0);
  vec4 c = texture2D(t0, uv);
  vec4 blur = c * 0.25;
  blur += (texture2D(t0, uv + vec2(px.x, 0.0)) + texture2D(t0, uv - vec2(px.x, 0.0)) +
           texture2D(t0, uv + vec2(0.0, px.y)) + texture2D(t0, uv - vec2(0.0, px.y))) * 0.125;
  blur += (texture2D(t0, uv + px) + texture2D(t0, uv - px) + texture2D(t0, uv + vec2(px.x, -px.y)) +
           texture2D(t0, uv + vec2(-px.x, px.y))) * 0.0625;
  vec3 rgb = c.rgb + (c.rgb - blur.rgb) * param.y;
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
