#version 110
// The full-view quad, with what BRCR derives from its parameters worked
// out once a vertex instead of once a pixel.
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;
varying vec4 seeded;  // xyz: the seed's offset of the grain, w: 1 / Gamma
varying float uniformness;

void main() {
  uv = gl_MultiTexCoord0.xy;
  seeded = vec4(mod(param2.y, 1000.0) * vec3(0.6180, 0.4142, 0.7320), 1.0 / param.z);
  uniformness = clamp(param2.z, 0.0, 1.0);
  gl_FrontColor = gl_Color;
  gl_Position = ftransform();
}
