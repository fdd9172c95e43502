#version 110
// Sobel edges per channel, the taps Width pixels apart; the magnitude is
// scaled by Intensity and by 2 x Brightness (0.5 leaves it as it is).
// param = (Width, Intensity, Brightness). A flat image gives black.
uniform sampler2D t0;
uniform vec4 param;
varying vec2 uv;

void main() {
  // Four bilinear taps half a step off each diagonal give the Sobel
  // differences divided by 4.
  vec2 px = vec2(dFdx(uv.x), dFdy(uv.y)) * max(param.x, 0.0) * 0.5;
  vec3 a = texture2D(t0, uv + vec2(px.x, px.y)).rgb;
  vec3 b = texture2D(t0, uv + vec2(px.x, -px.y)).rgb;
  vec3 c = texture2D(t0, uv + vec2(-px.x, px.y)).rgb;
  vec3 d = texture2D(t0, uv + vec2(-px.x, -px.y)).rgb;
  vec3 gx = a + b - c - d;
  vec3 gy = a + c - b - d;
  vec3 edge = sqrt(gx * gx + gy * gy) * param.y * (2.0 * param.z);
  gl_FragColor = vec4(clamp(edge, 0.0, 1.0), texture2D(t0, uv).a);
}
