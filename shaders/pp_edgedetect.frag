#version 110
// Sobel edges per channel, the taps Width pixels apart; the magnitude is
// scaled by Intensity and by 2 x Brightness (0.5 leaves it as it is).
// param = (Width, Intensity, Brightness). A flat image gives black.
uniform sampler2D t0;
uniform vec4 param;
varying vec2 uv;

vec3 at(float x, float y, vec2 px) { return texture2D(t0, uv + vec2(x, y) * px).rgb; }

void main() {
  vec2 px = vec2(dFdx(uv.x), dFdy(uv.y)) * max(param.x, 0.0);
  vec3 gx = at(1.0, -1.0, px) + 2.0 * at(1.0, 0.0, px) + at(1.0, 1.0, px) -
            at(-1.0, -1.0, px) - 2.0 * at(-1.0, 0.0, px) - at(-1.0, 1.0, px);
  vec3 gy = at(-1.0, 1.0, px) + 2.0 * at(0.0, 1.0, px) + at(1.0, 1.0, px) -
            at(-1.0, -1.0, px) - 2.0 * at(0.0, -1.0, px) - at(1.0, -1.0, px);
  vec3 edge = sqrt(gx * gx + gy * gy) * 0.25 * param.y * (2.0 * param.z);
  gl_FragColor = vec4(clamp(edge, 0.0, 1.0), texture2D(t0, uv).a);
}
