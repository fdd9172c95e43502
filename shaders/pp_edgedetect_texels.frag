#version 110
// PP EdgeDetect at Width 1 on an image read texel by texel (nearest
// filtering): the full 3 x 3 Sobel, / 4, which is what the four bilinear
// taps of pp_edgedetect.frag add up to there, in cheaper single reads.
// param = (Width, Intensity, Brightness).
uniform sampler2D t0;
uniform vec4 param;
varying vec2 uv;

void main() {
  vec2 px = vec2(dFdx(uv.x), dFdy(uv.y));
  vec3 tl = texture2D(t0, uv + vec2(-px.x, px.y)).rgb;
  vec3 t = texture2D(t0, uv + vec2(0.0, px.y)).rgb;
  vec3 tr = texture2D(t0, uv + px).rgb;
  vec3 l = texture2D(t0, uv - vec2(px.x, 0.0)).rgb;
  vec3 r = texture2D(t0, uv + vec2(px.x, 0.0)).rgb;
  vec3 bl = texture2D(t0, uv - px).rgb;
  vec3 b = texture2D(t0, uv - vec2(0.0, px.y)).rgb;
  vec3 br = texture2D(t0, uv + vec2(px.x, -px.y)).rgb;
  vec3 gx = (tr + 2.0 * r + br - tl - 2.0 * l - bl) * 0.25;
  vec3 gy = (tl + 2.0 * t + tr - bl - 2.0 * b - br) * 0.25;
  vec3 edge = sqrt(gx * gx + gy * gy) * param.y * (2.0 * param.z);
  gl_FragColor = vec4(clamp(edge, 0.0, 1.0), texture2D(t0, uv).a);
}
