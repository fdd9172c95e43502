#version 110
// The full-view quad of PP BRCR, with what it derives from its parameters
// worked out once a vertex instead of once a pixel.
// param = (Brightness, Contrast, Gamma), param2 = (Noise, Seed, NoiseUniformness).
uniform vec4 param;
uniform vec4 param2;
varying vec2 uv;
varying vec4 grainAt;  // xy: where the seed starts in the grain texture; z: 1 / Gamma; w: uniformness

void main() {
  uv = gl_MultiTexCoord0.xy;
  // A whole texel of the 256 x 256 grain for each seed (seeds repeat every 1000).
  vec2 start = floor(fract(mod(param2.y, 1000.0) * vec2(0.6180, 0.4142)) * 256.0) / 256.0;
  grainAt = vec4(start, 1.0 / param.z, clamp(param2.z, 0.0, 1.0));
  gl_FrontColor = gl_Color;
  gl_Position = ftransform();
}
